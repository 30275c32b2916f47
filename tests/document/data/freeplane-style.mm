<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="项目计划" FOLDED="false" ID="ID_1723255651" CREATED="1623758400000" MODIFIED="1623758400000" STYLE="oval"><hook NAME="MapStyle">
    <properties edgeColorConfiguration="#808080ff,#ff0000ff" show_note_icons="true" fit_to_viewport="false"/>

<map_styles>
<stylenode LOCALIZED_TEXT="styles.root_node" STYLE="oval" UNIFORM_SHAPE="true" VGAP_QUANTITY="24 pt">
<font SIZE="24"/>
<stylenode LOCALIZED_TEXT="styles.predefined" POSITION="bottom_or_right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="default" ID="ID_271890427" ICON_SIZE="12 pt" COLOR="#000000" STYLE="fork">
<arrowlink SHAPE="CUBIC_CURVE" COLOR="#000000" WIDTH="2" TRANSPARENCY="200" DASH="" FONT_SIZE="9" FONT_FAMILY="SansSerif" DESTINATION="ID_271890427" STARTARROW="NONE" ENDARROW="DEFAULT"/>
</stylenode>
</stylenode>
</stylenode>
</map_styles>
</hook>
<hook NAME="AutomaticEdgeColor" COUNTER="3" RULE="ON_BRANCH_CREATION"/>
<node TEXT="需求" POSITION="right" ID="ID_1" CREATED="1623758400001" MODIFIED="1623758400001">
<edge COLOR="#ff0000"/>
<node TEXT="调研 &amp; 访谈" ID="ID_2" CREATED="1623758400002" MODIFIED="1623758400002">
<richcontent CONTENT-TYPE="xml/" TYPE="DETAILS">
<html>
  <head>
  </head>
  <body>
    <p>
      details
    </p>
  </body>
</html></richcontent>
<attribute_layout NAME_WIDTH="60 pt" VALUE_WIDTH="60 pt"/>
<attribute NAME="owner" VALUE="王五"/>
</node>
<node TEXT="文档" ID="ID_3" CREATED="1623758400003" MODIFIED="1623758400003"/>
</node>
<node TEXT="实现" POSITION="left" ID="ID_4" CREATED="1623758400004" MODIFIED="1623758400004">
<edge COLOR="#0000ff"/>
<arrowlink SHAPE="CUBIC_CURVE" COLOR="#000000" WIDTH="2" TRANSPARENCY="200" FONT_SIZE="9" FONT_FAMILY="SansSerif" DESTINATION="ID_1" STARTINCLINATION="40.5 pt;0 pt;" ENDINCLINATION="40.5 pt;0 pt;" STARTARROW="NONE" ENDARROW="DEFAULT"/>
<node TEXT="测试" ID="ID_5" CREATED="1623758400005" MODIFIED="1623758400005"/>
</node>
</node>
</map>
