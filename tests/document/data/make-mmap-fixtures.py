#!/usr/bin/env python3
"""Makes the MindManager archives of MindManagerTest: a document in the
vendor's vocabulary packed as the vendor's program packs it, one with
floating topics and labelled relationships to and between them, a file of
the kind this program's earlier exporter wrote (GB2312 declared, GBK bytes),
and archives whose entry sizes lie."""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

SAMPLE = """<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<ap:Map xmlns:ap="http://schemas.mindjet.com/MindManager/Application/2003" xmlns:cor="http://schemas.mindjet.com/MindManager/Core/2003" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" OId="kF3Fy0Y8bEGc5j1VvTfXmg==" Gen="0000000000000000" Dirty="0000000000000000">
  <ap:OneTopic>
    <ap:Topic OId="c0==" Gen="0000000000000000" Dirty="0000000000000000">
      <ap:SubTopics>
        <ap:Topic OId="t1==">
          <ap:SubTopics>
            <ap:Topic OId="t11=="><ap:Text PlainText="子主题" ReadOnly="false"><ap:Font/></ap:Text></ap:Topic>
          </ap:SubTopics>
          <ap:Text PlainText="第一 &amp; 二" ReadOnly="false"><ap:Font Color="ff000000" Bold="true"/></ap:Text>
          <ap:NotesGroup><ap:NotesXhtmlData PreviewPlainText="note"><xhtml:html xmlns:xhtml="http://www.w3.org/1999/xhtml"><xhtml:p>note</xhtml:p></xhtml:html></ap:NotesXhtmlData></ap:NotesGroup>
          <ap:IconsGroup><ap:Icons><ap:Icon xsi:type="ap:StockIcon" IconType="urn:mindjet:SmileyHappy"/></ap:Icons></ap:IconsGroup>
          <ap:FloatingTopics><ap:Topic OId="f1=="><ap:Text PlainText="备注内容"/></ap:Topic></ap:FloatingTopics>
        </ap:Topic>
        <ap:Topic OId="t2==">
          <ap:FloatingTopics/>
        </ap:Topic>
        <ap:Topic OId="t3==">
          <ap:Text PlainText="emoji \U0001F600 and &#x1F600; end"/>
          <ap:FloatingTopics><ap:Topic OId="f3=="/></ap:FloatingTopics>
        </ap:Topic>
      </ap:SubTopics>
      <ap:Text PlainText="中心主题"><ap:Font/></ap:Text>
      <ap:TopicViewGroup ViewIndex="0"><ap:Color FillColor="ffffffff"/></ap:TopicViewGroup>
    </ap:Topic>
  </ap:OneTopic>
  <ap:StyleGroup><ap:Style Name="Default"/></ap:StyleGroup>
  <ap:Relationships>
    <ap:Relationship OId="r1==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="10.5" CY="-5"><ap:ObjectReference OIdRef="t1=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection CX="x"><ap:ObjectReference OIdRef="t3=="/></ap:Connection></ap:ConnectionGroup>
    </ap:Relationship>
    <ap:Relationship OId="r2==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="1" CY="2"><ap:ObjectReference OIdRef="t1=="/></ap:Connection></ap:ConnectionGroup>
    </ap:Relationship>
    <ap:Relationship OId="r3==">
      <ap:ConnectionGroup Index="0"><ap:Connection><ap:ObjectReference OIdRef="nobody"/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection><ap:ObjectReference OIdRef="t1=="/></ap:Connection></ap:ConnectionGroup>
    </ap:Relationship>
    <ap:Relationship OId="r4==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="7" CY="8"><ap:ObjectReference OIdRef="t11=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection CX="-3" CY="4"><ap:ObjectReference OIdRef="c0=="/></ap:Connection></ap:ConnectionGroup>
    </ap:Relationship>
  </ap:Relationships>
</ap:Map>
"""

# Three topics placed freely beside the central one, and relationships from
# the trees to them, between two of them and from one back to the centre,
# most of them labelled.
FLOATING = """<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<ap:Map xmlns:ap="http://schemas.mindjet.com/MindManager/Application/2003" xmlns:cor="http://schemas.mindjet.com/MindManager/Core/2003" OId="m9F3Fy0Y8bEGc5j1VvTfXm==" Gen="0000000000000000" Dirty="0000000000000000">
  <ap:OneTopic>
    <ap:Topic OId="c0==" Gen="0000000000000000" Dirty="0000000000000000">
      <ap:SubTopics>
        <ap:Topic OId="t1==">
          <ap:SubTopics>
            <ap:Topic OId="t11=="><ap:Text PlainText="细节" ReadOnly="false"><ap:Font/></ap:Text></ap:Topic>
          </ap:SubTopics>
          <ap:Text PlainText="计划" ReadOnly="false"><ap:Font/></ap:Text>
        </ap:Topic>
        <ap:Topic OId="t2=="><ap:Text PlainText="执行" ReadOnly="false"><ap:Font/></ap:Text></ap:Topic>
      </ap:SubTopics>
      <ap:FloatingTopics>
        <ap:Topic OId="f1==" Gen="0000000000000000" Dirty="0000000000000000">
          <ap:Text PlainText="浮动甲" ReadOnly="false"><ap:Font/></ap:Text>
          <ap:Offset CX="260" CY="-120"/>
        </ap:Topic>
        <ap:Topic OId="f2==">
          <ap:Text PlainText="浮动乙" ReadOnly="false"><ap:Font/></ap:Text>
          <ap:Offset CX="-300" CY="40"/>
        </ap:Topic>
        <ap:Topic OId="f3==">
          <ap:Text PlainText="浮动丙" ReadOnly="false"><ap:Font/></ap:Text>
          <ap:Offset CX="120" CY="200"/>
        </ap:Topic>
      </ap:FloatingTopics>
      <ap:Text PlainText="中心主题"><ap:Font/></ap:Text>
    </ap:Topic>
  </ap:OneTopic>
  <ap:Relationships>
    <ap:Relationship OId="r1==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="30" CY="-10"><ap:ObjectReference OIdRef="t1=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection CX="-20" CY="15"><ap:ObjectReference OIdRef="f1=="/></ap:Connection></ap:ConnectionGroup>
      <ap:Text PlainText="依赖" ReadOnly="false"><ap:Font/></ap:Text>
    </ap:Relationship>
    <ap:Relationship OId="r2==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="5" CY="6"><ap:ObjectReference OIdRef="f1=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection CX="7" CY="8"><ap:ObjectReference OIdRef="f2=="/></ap:Connection></ap:ConnectionGroup>
      <ap:Text PlainText="参考资料" ReadOnly="false"><ap:Font/></ap:Text>
    </ap:Relationship>
    <ap:Relationship OId="r3==">
      <ap:ConnectionGroup Index="0"><ap:Connection><ap:ObjectReference OIdRef="t11=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection><ap:ObjectReference OIdRef="f3=="/></ap:Connection></ap:ConnectionGroup>
    </ap:Relationship>
    <ap:Relationship OId="r4==">
      <ap:ConnectionGroup Index="0"><ap:Connection CX="-40" CY="0"><ap:ObjectReference OIdRef="f3=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection CX="0" CY="40"><ap:ObjectReference OIdRef="c0=="/></ap:Connection></ap:ConnectionGroup>
      <ap:Text PlainText="总结 &amp; 回顾" ReadOnly="false"><ap:Font/></ap:Text>
    </ap:Relationship>
    <ap:Relationship OId="r5==">
      <ap:ConnectionGroup Index="0"><ap:Connection><ap:ObjectReference OIdRef="f2=="/></ap:Connection></ap:ConnectionGroup>
      <ap:ConnectionGroup Index="1"><ap:Connection><ap:ObjectReference OIdRef="gone=="/></ap:Connection></ap:ConnectionGroup>
      <ap:Text PlainText="无处" ReadOnly="false"><ap:Font/></ap:Text>
    </ap:Relationship>
  </ap:Relationships>
</ap:Map>
"""

# As the earlier exporter wrote it: GB2312 declared, GBK bytes, TAB indents.
LEGACY = """<?xml version="1.0" encoding="GB2312" ?>
<ap:Map OId="LlF1aWxsbWVyZQ==" xmlns:ap="http://schemas.mindjet.com/MindManager/Application/2003">
\t<ap:OneTopic>
\t\t<ap:Topic OId="ICAgICAgICAgICAgICAgMQ==">
\t\t\t<ap:SubTopics>
\t\t\t\t<ap:Topic OId="ICAgICAgICAgICAgICAgMg==">
\t\t\t\t\t<ap:SubTopics />
\t\t\t\t\t<ap:Text PlainText="旧的导出">
\t\t\t\t\t\t<ap:Font />
\t\t\t\t\t</ap:Text>
\t\t\t\t</ap:Topic>
\t\t\t</ap:SubTopics>
\t\t\t<ap:Text PlainText="中文主题">
\t\t\t\t<ap:Font />
\t\t\t</ap:Text>
\t\t</ap:Topic>
\t</ap:OneTopic>
</ap:Map>
"""


def crafted(name, data, usize):
    """One deflated entry whose headers declare usize as its size."""
    packed = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packed.compress(data) + packed.flush()
    crc = zlib.crc32(data)
    time, date = (12 << 11), (41 << 9) | (6 << 5) | 15
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, time, date, crc, len(packed), usize, len(name), 0)
    body = local + name + packed
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 0x0314, 20, 0, 8, time, date, crc, len(packed),
                          usize, len(name), 0, 0, 0, 0, 0x81A40000, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(body), 0)
    return body + central + end


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    with zipfile.ZipFile(os.path.join(HERE, "mindmanager-sample.mmap"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("bin/Preview.png", (2021, 6, 15, 12, 0, 0)), b"\x89PNG\r\n\x1a\n")
        z.writestr(zipfile.ZipInfo("document.xml", (2021, 6, 15, 12, 0, 0)), SAMPLE.encode("utf-8"), zipfile.ZIP_DEFLATED)
    with zipfile.ZipFile(os.path.join(HERE, "mindmanager-floating.mmap"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("bin/Preview.png", (2021, 6, 15, 12, 0, 0)), b"\x89PNG\r\n\x1a\n")
        z.writestr(zipfile.ZipInfo("Document.xml", (2021, 6, 15, 12, 0, 0)), FLOATING.encode("utf-8"), zipfile.ZIP_DEFLATED)
    with zipfile.ZipFile(os.path.join(HERE, "mindmanager-legacy-gbk.mmap"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("Document.xml", (2021, 6, 15, 12, 0, 0)), LEGACY.encode("gbk"), zipfile.ZIP_DEFLATED)
    small = b'<?xml version="1.0" encoding="UTF-8"?><ap:Map><ap:OneTopic><ap:Topic/></ap:OneTopic></ap:Map>'
    write("mmap-huge-declared-size.mmap", crafted(b"Document.xml", small, 0xFFFFFFF0))
    write("mmap-size-wraps.mmap", crafted(b"Document.xml", small, 0xFFFFFFFF))
    write("mmap-size-understated.mmap", crafted(b"Document.xml", small, 10))
    write("mmap-no-document.mmap", crafted(b"Other.xml", small, len(small)))


if __name__ == "__main__":
    main()
