#pragma once
// XML in the layout of the .NET class library's serializer and a small
// document model for reading and editing, parsed by libxml2.
//
// Written layout: the declaration `<?xml version="1.0" encoding="utf-8"?>`,
// then every element on its own line indented by two spaces per level, an
// element holding only text on one line (`<a>text</a>`), an empty one as
// `<a />`, line ends "\n" and no line end after the last element. Text is
// escaped (& < > and carriage returns; in attributes also " tab and line
// feed), so every text reads back as it was written.
//
// Reading drops text made only of white space, as the class library's
// document model does unless asked to keep it. Documents with a document
// type declaration are refused (no entity expansion, nothing fetched).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classlib/errors.h"

namespace platform {

// A document that is not well-formed, or text that XML cannot carry.
class XmlException : public classlib::FormatError {
 public:
  XmlException(const std::string& message, int line = 0)
      : classlib::FormatError(line > 0 ? message + " (line " + std::to_string(line) + ")" : message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// True for the characters XML 1.0 allows in a document: tab, line feed,
// carriage return, U+0020..U+D7FF, U+E000..U+FFFD and U+10000..U+10FFFF.
bool IsXmlChar(char32_t c);

class XmlWriter {
 public:
  // The declaration (call first, or not at all for a fragment); standalone
  // "yes" or "no" adds that flag.
  void WriteStartDocument(std::string_view standalone = {});
  void WriteStartElement(std::string_view name);
  // Only directly after WriteStartElement.
  void WriteAttributeString(std::string_view name, std::string_view value);
  void WriteString(std::string_view text);
  void WriteCData(std::string_view text);
  void WriteComment(std::string_view text);
  // <name>text</name>; an empty text gives <name />.
  void WriteElementString(std::string_view name, std::string_view text);
  // Closes the innermost element: <a /> when it has no content.
  void WriteEndElement();
  // Closes it with an end tag even when empty: <a></a>.
  void WriteFullEndElement();
  // Closes every open element.
  void WriteEndDocument();
  // The text written so far.
  const std::string& str() const { return out_; }

  // Raise XmlException: a name that is not an XML name, text that is not
  // UTF-8 or holds a character XML does not allow, an attribute after
  // content, an end with no open element, a second document element.

 private:
  struct Open {
    std::string name;
    bool hasContent = false;
    bool hasElements = false;
    bool mixed = false;  // text inside: no more indentation in it
  };
  void CloseStartTag();
  void BeginContent(bool isText);
  void NewLine(std::size_t depth);
  void End(bool full);

  std::string out_;
  std::vector<Open> stack_;
  bool startTagOpen_ = false;
  bool anything_ = false;
  bool rootDone_ = false;
};

// The serializer's document element: the declaration, then the element with
// the XML Schema instance and XML Schema namespace declarations.
void WriteSerializerRoot(XmlWriter& writer, std::string_view rootName);
inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

enum class XmlNodeType { Element, Text, CData, Comment };

class XmlNode {
 public:
  XmlNode(XmlNodeType type, std::string nameOrValue);
  XmlNodeType NodeType() const { return type_; }
  // Element name; "#text", "#cdata-section" or "#comment" for the others.
  std::string Name() const;
  // The text of a text, CDATA or comment node ("" for an element).
  const std::string& Value() const { return value_; }
  void set_Value(std::string value) { value_ = std::move(value); }
  // All text below this node, in document order.
  std::string InnerText() const;
  XmlNode* ParentNode() const { return parent_; }

  // Children in order (all kinds).
  std::vector<XmlNode*> ChildNodes() const;
  std::size_t ChildCount() const { return children_.size(); }
  XmlNode* FirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  // The first child element of that name, or null (the `element[name]` lookup).
  XmlNode* operator[](std::string_view name) const;
  std::vector<XmlNode*> ChildElements() const;
  std::vector<XmlNode*> ChildElements(std::string_view name) const;

  // Appends and returns the node (now owned by this one).
  XmlNode* AppendChild(std::unique_ptr<XmlNode> child);
  XmlNode* AppendElement(std::string_view name);
  XmlNode* AppendText(std::string_view text);
  // Takes a child out; null when `child` is not a child of this node.
  std::unique_ptr<XmlNode> RemoveChild(XmlNode* child);
  void RemoveAll();

  // Attributes of an element, in document order.
  const std::vector<std::pair<std::string, std::string>>& Attributes() const { return attributes_; }
  bool HasAttribute(std::string_view name) const;
  std::string GetAttribute(std::string_view name) const;  // "" when missing
  void SetAttribute(std::string_view name, std::string_view value);
  // An element read or made without content is written <a />; one whose
  // children were all removed keeps an end tag, <a></a>, as the class
  // library's document model writes it.
  bool IsEmpty() const { return isEmpty_ && children_.empty(); }
  void set_IsEmpty(bool empty) { isEmpty_ = empty; }

  // This node and everything below it as indented text.
  std::string OuterXml() const;
  void WriteTo(XmlWriter& writer) const;

 private:
  friend class XmlDocument;
  XmlNodeType type_;
  std::string name_;
  std::string value_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::vector<std::unique_ptr<XmlNode>> children_;
  XmlNode* parent_ = nullptr;
  bool isEmpty_ = true;
};
using XmlElement = XmlNode;

class XmlDocument {
 public:
  // Replace the whole content. Raise XmlException when the text is not a
  // well-formed document (the document is then left as it was), and Load
  // classlib::IoError when the file cannot be read.
  void LoadXml(std::string_view text);
  void Load(const std::string& path);
  // The document as text in the writer's layout: the declaration (when the
  // loaded text had one, and for a document made here), comments before the
  // document element, the elements, comments after it.
  std::string OuterXml() const;
  // Writes the text atomically (a temporary file, then a rename). Raises
  // classlib::IoError when it cannot be written.
  void Save(const std::string& path) const;

  XmlNode* DocumentElement() const { return root_.get(); }
  // Makes a new document element (replacing any).
  XmlNode* CreateDocumentElement(std::string_view name);
  bool hasDeclaration() const { return hasDeclaration_; }
  const std::string& declaredEncoding() const { return encoding_; }

 private:
  std::unique_ptr<XmlNode> root_;
  std::vector<std::string> commentsBefore_;
  std::vector<std::string> commentsAfter_;
  bool hasDeclaration_ = true;
  std::string version_ = "1.0";
  std::string encoding_ = "utf-8";
  std::string standalone_;
};

}  // namespace platform
