<map version="freeplane 1.9.13">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<node TEXT="&#x8ba1;&#x5212;" FOLDED="false" ID="ID_1090958577" CREATED="1656490000000" MODIFIED="1656490100000" STYLE="oval">
<font SIZE="18"/>
<hook NAME="MapStyle">
    <properties edgeColorConfiguration="#808080ff,#ff0000ff,#0000ffff,#00ff00ff,#ff00ffff,#00ffffff,#7c0000ff,#00007cff,#007c00ff,#7c007cff,#007c7cff,#7c7c00ff" fit_to_viewport="false" associatedTemplateLocation="template:/standard-1.6.mm"/>

<map_styles>
<stylenode LOCALIZED_TEXT="styles.root_node" STYLE="oval" UNIFORM_SHAPE="true" VGAP_QUANTITY="24 pt">
<font SIZE="24"/>
<stylenode LOCALIZED_TEXT="styles.predefined" POSITION="right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="default" ID="ID_271890427" ICON_SIZE="12 pt" COLOR="#000000" STYLE="fork">
<arrowlink SHAPE="CUBIC_CURVE" COLOR="#000000" WIDTH="2" TRANSPARENCY="200" DASH="" FONT_SIZE="9" FONT_FAMILY="SansSerif" DESTINATION="ID_271890427" STARTINCLINATION="0;0;" ENDINCLINATION="0;0;" STARTARROW="NONE" ENDARROW="DEFAULT"/>
<font NAME="SansSerif" SIZE="10" BOLD="false" ITALIC="false"/>
<richcontent CONTENT-TYPE="plain/auto" TYPE="DETAILS"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="plain/auto"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.details"/>
<stylenode LOCALIZED_TEXT="defaultstyle.attributes">
<font SIZE="9"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.note" COLOR="#000000" BACKGROUND_COLOR="#ffffff" TEXT_ALIGN="LEFT"/>
<stylenode LOCALIZED_TEXT="defaultstyle.floating">
<edge STYLE="hide_edge"/>
<cloud COLOR="#f0f0f0" SHAPE="ROUND_RECT"/>
</stylenode>
</stylenode>
<stylenode LOCALIZED_TEXT="styles.user-defined" POSITION="right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="styles.topic" COLOR="#18898b" STYLE="fork">
<font NAME="Liberation Sans" SIZE="10" BOLD="true"/>
</stylenode>
<stylenode LOCALIZED_TEXT="styles.important" ID="ID_67550811">
<icon BUILTIN="yes"/>
</stylenode>
</stylenode>
<stylenode LOCALIZED_TEXT="styles.AutomaticLayout" POSITION="right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="AutomaticLayout.level.root" COLOR="#000000" STYLE="oval" SHAPE_HORIZONTAL_MARGIN="10 pt" SHAPE_VERTICAL_MARGIN="10 pt">
<font SIZE="18"/>
</stylenode>
<stylenode LOCALIZED_TEXT="AutomaticLayout.level,1" COLOR="#0033ff">
<font SIZE="16"/>
</stylenode>
</stylenode>
</stylenode>
</map_styles>
</hook>
<hook NAME="AutomaticEdgeColor" COUNTER="4" RULE="ON_BRANCH_CREATION"/>
<node TEXT="&#x51c6;&#x5907;" POSITION="right" ID="ID_1546110981" CREATED="1656490000001" MODIFIED="1656490000101">
<edge COLOR="#ff0000"/>
<attribute_layout NAME_WIDTH="54.75 pt" VALUE_WIDTH="60 pt"/>
<attribute NAME="&#x8d1f;&#x8d23;&#x4eba;" VALUE="&#x5f20;&#x4e09;"/>
<attribute NAME="cost" VALUE="12" OBJECT="org.freeplane.features.format.FormattedNumber|12"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="plain/auto"/>
<node TEXT="&#x573a;&#x5730;" ID="ID_1875640253" CREATED="1656490000002" MODIFIED="1656490000102"/>
<node ID="ID_448319526" CREATED="1656490000003" MODIFIED="1656490000103"><richcontent TYPE="NODE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      &#21015;&#20986;<b>&#20998;&#25903;</b>
    </p>
  </body>
</html>
</richcontent>
</node>
</node>
<node TEXT="&#x9884;&#x7b97;" FOLDED="true" POSITION="left" ID="ID_981427362" CREATED="1656490000004" MODIFIED="1656490000104">
<edge COLOR="#0000ff"/>
<icon BUILTIN="yes"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      &#20250;&#35758;&#23460; <b>B</b>
    </p>
  </body>
</html>
</richcontent>
<node TEXT="&#x5dee;&#x65c5;" LOCALIZED_STYLE_REF="styles.important" ID="ID_30719224" CREATED="1656490000005" MODIFIED="1656490000105"/>
</node>
</node>
</map>
