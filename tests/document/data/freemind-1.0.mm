<map version="1.0.1">
<!-- To view this file, download free mind mapping software FreeMind from http://freemind.sourceforge.net -->
<attribute_registry SHOW_ATTRIBUTES="hide">
<attribute_name NAME="&#x72b6;&#x6001;">
<attribute_value VALUE="&#x5b8c;&#x6210;"/>
</attribute_name>
</attribute_registry>
<node CREATED="1400000000000" ID="ID_1" MODIFIED="1400000000900" TEXT="&#x65c5;&#x884c;">
<hook NAME="MapStyle" max_node_width="600"/>
<node CREATED="1400000000001" ID="ID_2" MODIFIED="1400000000101" POSITION="right" TEXT="&#x884c;&#x674e;">
<edge COLOR="#0000ff" WIDTH="2"/>
<attribute_layout NAME_WIDTH="60" VALUE_WIDTH="60"/>
<attribute NAME="&#x72b6;&#x6001;" VALUE="&#x5b8c;&#x6210;"/>
<richcontent TYPE="NOTE"><html><head></head><body><p>&#25252;&#29031;</p></body></html></richcontent>
<node CREATED="1400000000002" ID="ID_3" MODIFIED="1400000000102"><richcontent TYPE="NODE"><html>
  <head>
    
  </head>
  <body>
    <p>
      &#34915;&#26381; &amp; <i>&#38795;</i>
    </p>
  </body>
</html></richcontent>
<icon BUILTIN="list"/>
</node>
<node CREATED="1400000000003" ID="ID_4" MODIFIED="1400000000103" TEXT="&#x5145;&#x7535;&#x5668;">
<arrowlink DESTINATION="ID_6" ENDARROW="Default" ENDINCLINATION="40;-10;" ID="Arrow_ID_1" STARTARROW="None" STARTINCLINATION="40;10;"/>
</node>
</node>
<node CREATED="1400000000004" ID="ID_5" MODIFIED="1400000000104" POSITION="left" STYLE="bubble" TEXT="&#x8def;&#x7ebf;">
<font ITALIC="true" NAME="SansSerif" SIZE="12"/>
<cloud/>
<node CREATED="1400000000005" ID="ID_6" MODIFIED="1400000000105"><richcontent TYPE="NODE"><html><head></head><body><p>&#21271;&#20140;</p><p>&#19978;&#28023;</p></body></html></richcontent>
</node>
</node>
</node>
</map>
