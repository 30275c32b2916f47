<map version="1.0.1">
<!-- To view this file, download free mind mapping software FreeMind from http://freemind.sourceforge.net -->
<attribute_registry SHOW_ATTRIBUTES="hide"/>
<node CREATED="1623758400000" ID="ID_100" MODIFIED="1623758400000" TEXT="&#x4e2d;&#x5fc3;&#x4e3b;&#x9898;">
<font NAME="SansSerif" SIZE="20"/>
<hook NAME="accessories/plugins/AutomaticLayout.properties"/>
<node CREATED="1623758400001" Color="#00ff00" FOLDED="true" HGAP="24" ID="ID_101" MODIFIED="1623758400001" POSITION="right" STYLE="bubble" TEXT="&#x53f3;&#x4e00;" VSHIFT="-7">
<edge Color="#ff0000" STYLE="bezier" WIDTH="thin"/>
<icon BUILTIN="idea"/>
<icon BUILTIN="button_ok"/>
<arrowlink DESTINATION="ID_104" ENDARROW="Default" ENDINCLINATION="134;0;" ID="Arrow_ID_1" STARTARROW="None" STARTINCLINATION="56;-12;"/>
<arrowlink DESTINATION="ID_999" ENDARROW="Default" ENDINCLINATION="1,2" ID="Arrow_ID_2" STARTARROW="None" STARTINCLINATION="3;4;"/>
<attribute NAME="cost" VALUE="12"/>
<attribute NAME="&#x8d1f;&#x8d23;" VALUE="&#x5f20;&#x4e09;"/>
<cloud COLOR="#f0f0f0"/>
<font BOLD="true" NAME="SansSerif" SIZE="12"/>
<richcontent TYPE="NOTE"><html>
  <head>
    <style type="text/css">p { margin-top: 0 }</style>
  </head>
  <body>
    <p>
      note &amp; more &#160;text
    </p>
  </body>
</html>
</richcontent>
<node CREATED="1623758400002" ID="ID_102" LINK="http://example.com/?a=1&amp;b=2" MODIFIED="1623758400002" TEXT="&#x65e5;&#x672c;&#x8a9e;&#xff83;&#xff77;&#xff7d;&#xff84;"/>
<node CREATED="1623758400003" ID="ID_103" MODIFIED="1623758400003" TEXT="smile &#xd83d;&#xde00; end"/>
</node>
<node CREATED="1623758400004" COLOR="#990000" ID="ID_104" MODIFIED="1623758400004" POSITION="left">
<richcontent TYPE="NODE"><html>
  <head>

  </head>
  <body>
    <p>
      Rich <b>bold</b> text
    </p>
    <p>
      &#31532;&#20108;&#34892;
    </p>
  </body>
</html>
</richcontent>
<node CREATED="1623758400005" ID="ID_105" MODIFIED="1623758400005" TEXT="two&#xa;lines"/>
<node CREATED="1623758400006" ID="ID_106" MODIFIED="1623758400006" TEXT="code point &#x1f600; and raw 😀 end"/>
</node>
<node CREATED="1623758400007" ID="ID_107" MODIFIED="1623758400007" POSITION="LEFT" TEXT="upper LEFT"/>
</node>
</map>
