<map version="freeplane 1.12.5">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<bookmarks>
    <bookmark nodeId="ID_696401721" name="&#x5206;&#x652f;"/>
</bookmarks>
<node TEXT="&#x601d;&#x8def;" LOCALIZED_STYLE_REF="AutomaticLayout.level.root" FOLDED="false" ID="ID_1481904652" CREATED="1718000000000" MODIFIED="1718000000900"><hook NAME="MapStyle">
    <properties edgeColorConfiguration="#808080ff,#ff0000ff,#0000ffff,#00ff00ff,#ff00ffff,#00ffffff,#7c0000ff,#00007cff,#007c00ff,#7c007cff,#007c7cff,#7c7c00ff" show_icon_for_attributes="true" associatedTemplateLocation="template:/standard-1.6.mm" show_tags="UNDER_NODES" show_note_icons="true" fit_to_viewport="false"/>
    <tags category_separator="::"/>

<map_styles>
<stylenode LOCALIZED_TEXT="styles.root_node" STYLE="oval" UNIFORM_SHAPE="true" VGAP_QUANTITY="24 pt">
<font SIZE="24"/>
<stylenode LOCALIZED_TEXT="styles.predefined" POSITION="bottom_or_right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="default" ID="ID_271890427" ICON_SIZE="12 pt" FORMAT_AS_HYPERLINK="false" COLOR="#000000" STYLE="fork" NUMBERED="false" FORMAT="STANDARD_FORMAT" TEXT_ALIGN="DEFAULT" CHILD_NODES_LAYOUT="AUTO" VGAP_QUANTITY="2 pt" BORDER_WIDTH_LIKE_EDGE="false" BORDER_WIDTH="1 px" BORDER_COLOR_LIKE_EDGE="true" BORDER_COLOR="#808080" BORDER_DASH_LIKE_EDGE="false" BORDER_DASH="SOLID">
<arrowlink SHAPE="CUBIC_CURVE" COLOR="#000000" WIDTH="2" TRANSPARENCY="200" DASH="" FONT_SIZE="9" FONT_FAMILY="SansSerif" DESTINATION="ID_271890427" STARTARROW="NONE" ENDARROW="DEFAULT"/>
<font NAME="SansSerif" SIZE="10" BOLD="false" STRIKETHROUGH="false" ITALIC="false"/>
<richcontent TYPE="DETAILS" CONTENT-TYPE="plain/auto"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="plain/auto"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.details"/>
<stylenode LOCALIZED_TEXT="defaultstyle.tags">
<font SIZE="10"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.attributes">
<font SIZE="9"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.note" COLOR="#000000" BACKGROUND_COLOR="#ffffff" TEXT_ALIGN="LEFT"/>
<stylenode LOCALIZED_TEXT="defaultstyle.floating">
<edge STYLE="hide_edge"/>
<cloud COLOR="#f0f0f0" SHAPE="ROUND_RECT"/>
</stylenode>
<stylenode LOCALIZED_TEXT="defaultstyle.selection" BACKGROUND_COLOR="#afd3f7" BORDER_COLOR_LIKE_EDGE="false" BORDER_COLOR="#afd3f7"/>
</stylenode>
<stylenode LOCALIZED_TEXT="styles.user-defined" POSITION="bottom_or_right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="styles.important" ID="ID_67550811">
<icon BUILTIN="yes"/>
<arrowlink COLOR="#003399" TRANSPARENCY="255" DESTINATION="ID_67550811"/>
</stylenode>
</stylenode>
<stylenode LOCALIZED_TEXT="styles.AutomaticLayout" POSITION="bottom_or_right" STYLE="bubble">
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
<hook NAME="AutomaticEdgeColor" COUNTER="3" RULE="ON_BRANCH_CREATION"/>
<node TEXT="&#x80cc;&#x666f;" POSITION="bottom_or_right" ID="ID_210458866" CREATED="1718000000001" MODIFIED="1718000000101">
<edge COLOR="#ff0000"/>
<richcontent TYPE="DETAILS" HIDDEN="true" CONTENT-TYPE="plain/auto"/>
<node TEXT="&#x7528;&#x6237;" ID="ID_1344093375" CREATED="1718000000002" MODIFIED="1718000000102"/>
</node>
<node POSITION="bottom_or_right" ID="ID_696401721" CREATED="1718000000003" MODIFIED="1718000000103"><richcontent TYPE="NODE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      &#21015;&#20986;&#20998;&#25903;
    </p>
  </body>
</html></richcontent>
<edge COLOR="#0000ff"/>
<node TEXT="&#x4e00;" ID="ID_1157263870" CREATED="1718000000004" MODIFIED="1718000000104"><richcontent TYPE="NOTE" CONTENT-TYPE="plain/auto"></richcontent>
</node>
<node ID="ID_486315420" CREATED="1718000000005" MODIFIED="1718000000105"><richcontent TYPE="NODE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      <b>&#20108;</b>&#160;two
    </p>
    <p>
      &#19977;
    </p>
  </body>
</html></richcontent>
</node>
</node>
<node TEXT="&#x98ce;&#x9669;" FOLDED="true" POSITION="top_or_left" ID="ID_1760853114" CREATED="1718000000006" MODIFIED="1718000000106">
<edge COLOR="#00ff00"/>
<attribute_layout NAME_WIDTH="40.5 pt" VALUE_WIDTH="40.5 pt"/>
<attribute NAME="level" VALUE="2"/>
<richcontent TYPE="NOTE" CONTENT-TYPE="xml/">
<html>
  <head>

  </head>
  <body>
    <p>
      &#22791;&#27880;
    </p>
  </body>
</html></richcontent>
<node TEXT="&#x5ef6;&#x671f;" ID="ID_1203955220" CREATED="1718000000007" MODIFIED="1718000000107"/>
</node>
</node>
</map>
