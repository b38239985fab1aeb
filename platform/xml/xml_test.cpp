/*
 * Pins the XML writer and document to exact output texts and to the inputs they must refuse.
 * WriteList builds the sample record list for the tests of layout, reading back, editing on disk
 * and random damage, so a change to its elements moves the expected texts of several tests at
 * once. Within a test, one object is often kept across refused calls to show that a failure leaves
 * it usable.
 */
#include "platform/xml/xml.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "classlib/text.h"
#include "platform/core/testing.h"

namespace platform {
namespace {

struct Entry {
  int index;
  std::string first, second;
};

// A list document as the record screens keep it.
std::string WriteList(const std::vector<Entry>& entries) {
  XmlWriter w;
  // WriteSerializerRoot leaves its element open, so two end calls follow the loop: the first
  // closes Record, the second the root.
  WriteSerializerRoot(w, "CompanionLogRecord");
  w.WriteStartElement("Record");
  for (const Entry& e : entries) {
    w.WriteStartElement("Data");
    w.WriteElementString("index", std::to_string(e.index));
    w.WriteElementString("firstCard", e.first);
    w.WriteElementString("firstText", e.second);
    w.WriteEndElement();
  }
  w.WriteEndElement();
  w.WriteEndElement();
  return w.str();
}

TEST(XmlWriterTest, TheSerializerLayout) {
  EXPECT_EQ(WriteList({{0, "APOLLO", "fast & <sharp>"}, {1, "ZEUS", ""}}),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<CompanionLogRecord xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Record>\n"
            "    <Data>\n"
            "      <index>0</index>\n"
            "      <firstCard>APOLLO</firstCard>\n"
            "      <firstText>fast &amp; &lt;sharp&gt;</firstText>\n"
            "    </Data>\n"
            "    <Data>\n"
            "      <index>1</index>\n"
            "      <firstCard>ZEUS</firstCard>\n"
            "      <firstText />\n"
            "    </Data>\n"
            "  </Record>\n"
            "</CompanionLogRecord>");
  EXPECT_EQ(WriteList({}),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<CompanionLogRecord xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
            "  <Record />\n"
            "</CompanionLogRecord>");
}

TEST(XmlWriterTest, MixedContentIsNotIndentedAndAttributesAreEscaped) {
  XmlWriter w;
  w.WriteStartElement("p");
  // A parser turns a raw tab or line feed in an attribute value into a space, so both must go out
  // as character references to survive.
  w.WriteAttributeString("title", "say \"hi\"\tnow\n");
  w.WriteString("one ");
  w.WriteStartElement("b");
  w.WriteString("two");
  w.WriteEndElement();
  // Parsers fold a raw carriage return and line feed into one line feed; writing the carriage
  // return as a reference keeps it. The line feed needs no escape in text, unlike in an attribute.
  w.WriteString("\r\n");
  w.WriteEndElement();
  EXPECT_EQ(w.str(), "<p title=\"say &quot;hi&quot;&#x9;now&#xA;\">one <b>two</b>&#xD;\n</p>");
}

TEST(XmlWriterTest, WhatXmlCannotCarryIsRefused) {
  // In turn: a control character, a UTF-8 lead byte with nothing after it, the noncharacter
  // U+FFFE, and the surrogate U+D800 in UTF-8 form.
  const std::vector<std::string> badTexts = {std::string("a\x01z"), "\xC3", "\xEF\xBF\xBE", "\xED\xA0\x80"};
  for (const std::string& text : badTexts) {
    XmlWriter w;
    w.WriteStartElement("a");
    EXPECT_THROW(w.WriteString(text), XmlException) << classlib::EchoText(text);
  }
  XmlWriter w;
  EXPECT_THROW(w.WriteStartElement("1st"), XmlException);
  EXPECT_THROW(w.WriteStartElement("a b"), XmlException);
  EXPECT_THROW(w.WriteEndElement(), XmlException);
  EXPECT_THROW(w.WriteString("loose"), XmlException);
  w.WriteStartElement("a");
  w.WriteString("x");
  // The text has already closed the start tag, so there is no place left for an attribute.
  EXPECT_THROW(w.WriteAttributeString("late", "1"), XmlException);
  EXPECT_THROW(w.WriteComment("a--b"), XmlException);
  EXPECT_THROW(w.WriteCData("]]>"), XmlException);
  w.WriteEndElement();
  EXPECT_THROW(w.WriteStartElement("second"), XmlException);
}

TEST(XmlDocumentTest, ReadsWhatTheWriterWrote) {
  XmlDocument doc;
  // The trailing line break and spaces are part of the value; the carriage return comes back only
  // because the writer escapes it.
  doc.LoadXml(WriteList({{0, "APOLLO", "fast & <sharp>\r\n  "}, {1, "ZEUS", ""}}));
  XmlNode* root = doc.DocumentElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Name(), "CompanionLogRecord");
  EXPECT_EQ(root->GetAttribute("xmlns:xsd"), kXsdNamespace);
  XmlNode* list = (*root)["Record"];
  ASSERT_NE(list, nullptr);
  // Whitespace between the elements is dropped: the children are the records.
  const std::vector<XmlNode*> records = list->ChildNodes();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->Name(), "Data");
  EXPECT_EQ((*records[0])["firstText"]->InnerText(), "fast & <sharp>\r\n  ");
  EXPECT_EQ((*records[1])["firstText"]->InnerText(), "");
  EXPECT_EQ((*records[1])["index"]->InnerText(), "1");
  // A child that is not there gives a null pointer, so code that chains lookups has to check
  // between steps.
  EXPECT_EQ((*records[1])["missing"], nullptr);
  // Unchanged, the document writes back the same text.
  EXPECT_EQ(doc.OuterXml(), WriteList({{0, "APOLLO", "fast & <sharp>\r\n  "}, {1, "ZEUS", ""}}));
}

TEST(XmlDocumentTest, RemovingARecordAndSavingKeepsTheLayout) {
  testing::ScopedEngine engine;
  const std::string path = (std::filesystem::path(engine.dataFolder()) / "records" / "list.xml").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before Load opens it.
  std::ofstream(path) << WriteList({{0, "A", "x"}, {1, "B", "y"}, {2, "C", "z"}});
  XmlDocument doc;
  doc.Load(path);
  XmlNode* list = (*doc.DocumentElement())["Record"];
  // Index 1 is the B record because whitespace makes no nodes. The entries left keep indexes 0 and
  // 2; nothing renumbers them.
  list->RemoveChild(list->ChildNodes()[1]);
  doc.Save(path);
  XmlDocument again;
  again.Load(path);
  EXPECT_EQ(again.OuterXml(), WriteList({{0, "A", "x"}, {2, "C", "z"}}));
  // Emptied, the list element keeps an end tag; it still reads as a list.
  list = (*again.DocumentElement())["Record"];
  list->RemoveAll();
  EXPECT_NE(again.OuterXml().find("  <Record></Record>\n</CompanionLogRecord>"), std::string::npos);
  XmlDocument third;
  third.LoadXml(again.OuterXml());
  EXPECT_EQ((*third.DocumentElement())["Record"]->ChildCount(), 0u);
}

TEST(XmlDocumentTest, DamagedTextIsRefusedAndTheDocumentKept) {
  XmlDocument doc;
  doc.LoadXml("<a><b>1</b></a>");
  const std::vector<std::string> bad = {
      "",
      "plain text",
      "<a><b></a>",
      "<a>1</a><b/>",                                                      // two document elements
      "<?xml version=\"1.0\"?>\n<a>\n  <b>&unknown;</b>\n</a>",
      "<!DOCTYPE a [<!ENTITY e \"xxxxxxxx\">]><a>&e;&e;</a>",               // no document types
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
      std::string("<a>\x01</a>"),
  };
  // All attempts go to the same document, and the check after them expects the first text still
  // there, so a load must not drop the old tree before the new one is fully read.
  for (const std::string& text : bad) {
    EXPECT_THROW(doc.LoadXml(text), XmlException) << classlib::EchoText(text);
  }
  try {
    doc.LoadXml("<a>\n<b>\n</a>");
    FAIL();
  } catch (const XmlException& e) {
    // Lines count from 1: the end tag that does not match the open b stands on the third.
    EXPECT_EQ(e.line(), 3);
  }
  EXPECT_EQ(doc.OuterXml(), "<a>\n  <b>1</b>\n</a>");
  EXPECT_THROW(doc.Load("/nonexistent/folder/list.xml"), classlib::IoError);
}

TEST(XmlDocumentTest, CommentsCDataAndOtherEncodingsReadBack) {
  XmlDocument doc;
  // The byte order mark is skipped and the declared encoding decides: the single byte E9 is read
  // as Latin-1, though it would be malformed as UTF-8.
  doc.LoadXml("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- head --><a n=\"1\">"
              "<![CDATA[<raw>]]><b xml:space=\"preserve\">  </b>caf\xE9</a>");
  EXPECT_EQ(doc.declaredEncoding(), "ISO-8859-1");
  XmlNode* a = doc.DocumentElement();
  EXPECT_EQ(a->InnerText(), "<raw>  caf\xC3\xA9");  // text held as UTF-8
  EXPECT_EQ(a->GetAttribute("n"), "1");
  // Output is UTF-8 and its declaration says so, whatever declaredEncoding reports. Text directly
  // inside the root switches off indentation there.
  EXPECT_EQ(doc.OuterXml(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- head -->\n<a n=\"1\"><![CDATA[<raw>]]>"
            "<b xml:space=\"preserve\">  </b>caf\xC3\xA9</a>");
}

TEST(XmlDocumentTest, ADocumentBuiltInCode) {
  XmlDocument doc;
  XmlNode* root = doc.CreateDocumentElement("list");
  root->SetAttribute("kind", "demo");
  root->AppendElement("item")->AppendText("one");
  root->AppendElement("item");
  EXPECT_EQ(root->ChildElements("item").size(), 2u);
  EXPECT_EQ(doc.OuterXml(),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<list kind=\"demo\">\n  <item>one</item>\n  <item />\n</list>");
  EXPECT_THROW(root->AppendElement("bad name"), XmlException);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Random damage to a good document: a clean XmlException or a document,
// never a crash (the sanitizer build checks reads).
TEST(XmlDocumentTest, RandomlyDamagedTextFailsCleanly) {
  const std::string good = WriteList({{0, "APOLLO", "a & b"}, {1, "ZEUS", "<c>"}});
  const std::string alphabet = "<>/&;!?-[]\"'= \n\xC3\xA9\x01\xFFxa";
  // A fixed seed gives the same texts on each run, so a failure can be repeated; unsigned
  // wraparound keeps the generator well defined.
  std::uint32_t seed = 777;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(next() % 5);
    for (int e = 0; e < edits; ++e) {
      // The remainder needs a text that is not empty, which the refill at the end of the loop body
      // keeps true for the next edit.
      const std::size_t at = next() % text.size();
      const char c = alphabet[next() % alphabet.size()];
      switch (next() % 3) {
        case 0: text[at] = c; break;
        case 1: text.insert(at, 1, c); break;
        // Takes out 1 to 8 characters; erase stops at the end of the text when fewer remain.
        default: text.erase(at, 1 + next() % 8); break;
      }
      if (text.empty()) text = "<";
    }
    XmlDocument doc;
    try {
      doc.LoadXml(text);
      ++read;
      // What was read writes out and reads back the same.
      XmlDocument again;
      again.LoadXml(doc.OuterXml());
      EXPECT_EQ(again.OuterXml(), doc.OuterXml());
    } catch (const XmlException&) {
    }
  }
  // Both outcomes have to occur, or one half of the test would have checked nothing.
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 3000);
}

}  // namespace
}  // namespace platform
