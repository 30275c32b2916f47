<map version="0.9.0">
<!-- To view this file, download free mind mapping software FreeMind from http://freemind.sourceforge.net -->
<node CREATED="1262304000000" ID="ID_1723255651" MODIFIED="1262304000900" TEXT="&#x5e74;&#x5ea6;">
<font NAME="SansSerif" SIZE="18"/>
<hook NAME="accessories/plugins/AutomaticLayout.properties"/>
<node CREATED="1262304000001" FOLDED="true" ID="ID_573621917" MODIFIED="1262304000101" POSITION="right" TEXT="&#x6625;">
<edge COLOR="#ff0000" STYLE="bezier" WIDTH="thin"/>
<font BOLD="true" NAME="SansSerif" SIZE="16"/>
<icon BUILTIN="idea"/>
<cloud COLOR="#ccffcc"/>
<arrowlink DESTINATION="ID_1109744381" ENDARROW="Default" ENDINCLINATION="120;0;" ID="Arrow_ID_1349311519" STARTARROW="None" STARTINCLINATION="120;0;"/>
<richcontent TYPE="NOTE"><html>
  <head>
    
  </head>
  <body>
    <p>
      &#31532;&#19968;&#23395;
    </p>
  </body>
</html>
</richcontent>
<node CREATED="1262304000002" ID="ID_1109744381" MODIFIED="1262304000102"><richcontent TYPE="NODE"><html><head></head><body><p>&#19968;&#26376;</p></body></html></richcontent>
</node>
<node CREATED="1262304000003" ID="ID_1874921102" MODIFIED="1262304000103" TEXT="&#x4e8c;&#x6708;"/>
</node>
<node CREATED="1262304000004" ID="ID_1542876519" MODIFIED="1262304000104" POSITION="left">
<richcontent TYPE="NODE"><html>
  <head>
    
  </head>
  <body>
    <p>
      <font color="#ff0000">&#22799;</font> summer
    </p>
  </body>
</html>
</richcontent>
<icon BUILTIN="button_ok"/>
<node CREATED="1262304000005" ID="ID_40815312" LINK="http://example.com/?a=1&amp;b=2" MODIFIED="1262304000105" TEXT="&#x4e03;&#x6708;"/>
</node>
</node>
</map>
