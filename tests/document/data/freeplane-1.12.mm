<map version="freeplane 1.12.1">
<!--To view this file, download free mind mapping software Freeplane from https://www.freeplane.org -->
<bookmarks/>
<node TEXT="季度目标" FOLDED="false" ID="ID_1481904652" CREATED="1718000000000" MODIFIED="1718000000000"><hook NAME="MapStyle">
    <properties edgeColorConfiguration="#808080ff,#ff0000ff" show_note_icons="true" fit_to_viewport="false"/>
<map_styles>
<stylenode LOCALIZED_TEXT="styles.root_node" STYLE="oval" UNIFORM_SHAPE="true" VGAP_QUANTITY="24 pt">
<stylenode LOCALIZED_TEXT="styles.predefined" POSITION="bottom_or_right" STYLE="bubble">
<stylenode LOCALIZED_TEXT="default" ID="ID_271890427" ICON_SIZE="12 pt" COLOR="#000000" STYLE="fork"/>
</stylenode>
</stylenode>
</map_styles>
</hook>
<node TEXT="销售" POSITION="bottom_or_right" ID="ID_11" CREATED="1718000000001" MODIFIED="1718000000001">
<node TEXT="新客户" ID="ID_12" CREATED="1718000000002" MODIFIED="1718000000002"/>
</node>
<node TEXT="招聘" POSITION="top_or_left" ID="ID_21" CREATED="1718000000003" MODIFIED="1718000000003"/>
<node TEXT="产品" POSITION="bottom_or_right" ID="ID_31" CREATED="1718000000004" MODIFIED="1718000000004"/>
<node TEXT="预算" POSITION="top_or_left" ID="ID_41" CREATED="1718000000005" MODIFIED="1718000000005">
<node TEXT="差旅" ID="ID_42" CREATED="1718000000006" MODIFIED="1718000000006"/>
</node>
</node>
</map>
