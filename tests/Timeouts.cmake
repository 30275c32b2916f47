# Time-outs of the cases that may take longer than the default minute (see
# CMakeLists.txt): about three times what each took on a heavily loaded
# machine. A case renamed here falls back to the default. The same figure is
# the case's cost, so that ctest starts the long cases first even where it
# has no times of an earlier run (a fresh clone), instead of ending the run
# waiting on one of them.
set(quillmere_slow_cases
  document.ReaderMutationTest.DamagedInputNeverCrashesOrHangs 300
  document.MapXmlTreeTest.MutantsParsedInPiecesReadAsTheWholeText 180
  document.MapXmlTreeTest.PiecesParsedSideBySideReadAsTheWholeText 120
  canvas.MapRelayoutTest.NotedEditsLayOutAndPaintAsTheWholeMapDoes 180
  canvas.MapRelayoutTest.EveryEditLaysOutAsTheWholeMapDoes 120
  canvas.MapBandOutputLargeTest.AMapPastTheBitmapLimitExports 120
  frame.ImageExportTest.AMapOfManyBandsExportsAsThePictureOfOneRender 90
  frame.EveryControlTest.EveryCommandBarItemDoesWhatItShows 90
  imaging.DecoderMutationWindowTest.SeededMutantsOfEveryDecoderNeverCrashHangOrBlowUp 90
  frame.OpenEditTest.TypedTextIsInWhatTheFrameSavesExportsAndLeaves 90
  notes.NoteLayoutTest.ManyFontStylesKeepTheCachesBounded 90
  document.MapLimitsTest.FiftyThousandSiblingsLoadAndUndo 90
  notes.NoteDocumentTest.ElementsBeyondTheLimitKeepTheirText 90
  frame.EveryControlTest.EveryMenuItemDoesWhatItNames 90
  frame.ExcerptDialog.HandsBackTheEditedTextHoweverItEnds 90
  frame.FrameTest.AMapOfManyHugePicturesShowsTheFirstAndSaysSoOnce 90
  frame.StartupTest.ANativeFileReadInPiecesShowsWhatAParseInOneGoBuilds 120)
list(LENGTH quillmere_slow_cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET quillmere_slow_cases ${i} name)
  list(GET quillmere_slow_cases ${j} seconds)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${seconds} COST ${seconds})
endforeach()
