/*
 * Writes XML text through a small state machine, and reads XML by parsing it with libxml2 and
 * copying the result into an owned tree of nodes. Loading goes from the file's bytes through the
 * parser to Convert, which recurses over the libxml2 tree; once the copy is made, nothing refers
 * to libxml2's memory. Saving walks the nodes with WriteTo, which drives the same writer that
 * callers can use directly. The writer keeps a stack of open elements and a flag for a start tag
 * still lacking its ">", so attributes must come before any content. Names and text are checked as
 * they are written.
 */
#include "platform/xml/xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "classlib/text.h"
#include "platform/services/file_util.h"

namespace platform {

namespace {

// Checks the encoding before the characters, so DecodeUtf8 sees only valid UTF-8. The error names
// the byte offset for bad encoding and the code point for a forbidden character: U+0001 is
// reported as 0x1.
void CheckText(std::string_view text, const char* what) {
  if (const std::size_t bad = classlib::FirstInvalidUtf8(text); bad != std::string_view::npos) {
    throw XmlException(std::string(what) + " is not valid UTF-8 at byte " + std::to_string(bad));
  }
  for (const char32_t c : classlib::DecodeUtf8(text)) {
    if (!IsXmlChar(c)) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "0x%lX", static_cast<unsigned long>(c));
      throw XmlException(std::string(what) + " holds the character " + hex + ", which XML does not allow");
    }
  }
}

// Bytes from 0x80 up are parts of non-ASCII characters in UTF-8 and are accepted without looking
// at which character they form. The parameter is unsigned because std::isalpha is undefined for
// negative values.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// The colon counts as a name character, so prefixed names such as "xmlns:xsi" pass. An empty name
// fails before name[0] is read, and CheckText then catches high bytes that are not valid UTF-8.
void CheckName(std::string_view name) {
  bool ok = !name.empty() && IsNameStart(static_cast<unsigned char>(name[0]));
  for (std::size_t i = 1; ok && i < name.size(); ++i) ok = IsNameChar(static_cast<unsigned char>(name[i]));
  if (!ok) throw XmlException("'" + classlib::EchoText(name) + "' is not a valid XML name");
  CheckText(name, "an XML name");
}

// Works byte by byte, since the bytes of a multi-byte UTF-8 character never equal one of the ASCII
// cases. A bare carriage return would be read back as a line feed, and a bare tab or line feed in
// an attribute as a space, hence the character references. Escaping ">" also keeps "]]>" out of
// plain text.
void Escape(std::string& out, std::string_view text, bool attribute) {
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      case '"': out += attribute ? "&quot;" : "\""; break;
      case '\t': out += attribute ? "&#x9;" : "\t"; break;
      case '\n': out += attribute ? "&#xA;" : "\n"; break;
      default: out += ch;
    }
  }
}

// True for an empty string as well; callers that need a real space must check the length
// themselves.
bool IsXmlSpace(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

std::string Str(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// libxml2 keeps the prefix apart from the local name, so the two are joined again here: prefix "x"
// and name "a" give "x:a".
std::string QualifiedName(const xmlNode* n) {
  std::string name = Str(n->name);
  if (n->ns && n->ns->prefix) name = Str(n->ns->prefix) + ":" + name;
  return name;
}

// call_once makes the parser's global set-up run once even when several threads load their first
// document together.
void InitLibxml() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

}  // namespace

bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// ---- XmlWriter ----

void XmlWriter::WriteStartDocument(std::string_view standalone) {
  // A declaration is valid only at the very start, so any earlier output, even a comment, makes
  // this raise.
  if (anything_) throw XmlException("the XML declaration must come first");
  out_ += "<?xml version=\"1.0\" encoding=\"utf-8\"";
  if (standalone == "yes" || standalone == "no") out_ += " standalone=\"" + std::string(standalone) + "\"";
  out_ += "?>";
  anything_ = true;
}

// The break goes before an item rather than after it, so the output neither starts nor ends with
// an empty line. Depth 2 gives a line feed and four spaces.
void XmlWriter::NewLine(std::size_t depth) {
  if (!anything_) return;
  out_ += '\n';
  out_.append(depth * 2, ' ');
}

void XmlWriter::CloseStartTag() {
  if (startTagOpen_) {
    out_ += '>';
    startTagOpen_ = false;
  }
}

// Every element, text and CDATA section passes through here before its own output: the pending
// start tag gets its ">", and the parent's flags are updated for End to read. With no element
// open, only a first document element is accepted.
void XmlWriter::BeginContent(bool isText) {
  CloseStartTag();
  if (stack_.empty()) {
    if (isText) throw XmlException("text outside the document element");
    if (rootDone_) throw XmlException("a document has one document element");
    return;
  }
  Open& top = stack_.back();
  top.hasContent = true;
  if (isText) top.mixed = true;
  else top.hasElements = true;
}

void XmlWriter::WriteStartElement(std::string_view name) {
  CheckName(name);
  // Once the parent holds text, added white space would become part of that text, so the child
  // stays on the same line: "x" and then b inside a gives <a>x<b />.
  const bool indent = stack_.empty() || !stack_.back().mixed;
  BeginContent(false);
  if (indent) NewLine(stack_.size());
  out_ += '<';
  out_ += name;
  stack_.push_back(Open{std::string(name)});
  // The new element is already on the stack, so its parent sits at size - 2. Inheriting the flag
  // keeps everything nested inside mixed content free of indentation, at any depth.
  if (!stack_.empty() && stack_.size() > 1 && stack_[stack_.size() - 2].mixed) stack_.back().mixed = true;
  startTagOpen_ = true;
  anything_ = true;
}

void XmlWriter::WriteAttributeString(std::string_view name, std::string_view value) {
  // The start tag stays open after an attribute, so several may follow one another; the first
  // content or comment closes it.
  if (!startTagOpen_) throw XmlException("an attribute must directly follow its element's start");
  CheckName(name);
  CheckText(value, "an attribute value");
  out_ += ' ';
  out_ += name;
  out_ += "=\"";
  Escape(out_, value, true);
  out_ += '"';
}

void XmlWriter::WriteString(std::string_view text) {
  CheckText(text, "the text");
  if (stack_.empty()) throw XmlException("text outside the document element");
  if (text.empty()) {
    // An empty text still makes the element non-empty (<a></a>).
    BeginContent(true);
    return;
  }
  BeginContent(true);
  Escape(out_, text, false);
}

void XmlWriter::WriteCData(std::string_view text) {
  CheckText(text, "the text");
  // The first "]]>" ends a CDATA section and nothing inside one can be escaped, so such text is
  // refused rather than altered.
  if (text.find("]]>") != std::string_view::npos) throw XmlException("a CDATA section cannot hold \"]]>\"");
  BeginContent(true);
  out_ += "<![CDATA[";
  out_ += text;
  out_ += "]]>";
}

// Does not go through BeginContent, because comments are also allowed outside the document
// element, before or after it. Inside an element it counts as an element for layout, so the end
// tag goes on its own line unless the parent is mixed.
void XmlWriter::WriteComment(std::string_view text) {
  CheckText(text, "a comment");
  if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-')) {
    throw XmlException("a comment cannot hold \"--\" or end with '-'");
  }
  const bool indent = stack_.empty() || !stack_.back().mixed;
  CloseStartTag();
  if (!stack_.empty()) {
    stack_.back().hasContent = true;
    stack_.back().hasElements = true;
  }
  if (indent) NewLine(stack_.size());
  out_ += "<!--";
  out_ += text;
  out_ += "-->";
  anything_ = true;
}

void XmlWriter::WriteElementString(std::string_view name, std::string_view text) {
  WriteStartElement(name);
  // Skipping the empty text leaves the start tag open, so the element ends as <name />;
  // WriteString would have closed it.
  if (!text.empty()) WriteString(text);
  WriteEndElement();
}

void XmlWriter::End(bool full) {
  if (stack_.empty()) throw XmlException("no element is open");
  // A copy, because the entry is popped before its name and flags are used. Popping first also
  // makes the stack size equal the element's own depth, so its end tag lines up with its start
  // tag.
  const Open top = stack_.back();
  stack_.pop_back();
  if (stack_.empty()) rootDone_ = true;
  // An open start tag here belongs to the element being closed and means that nothing was written
  // into it.
  if (startTagOpen_ && !full) {
    out_ += " />";
    startTagOpen_ = false;
    return;
  }
  CloseStartTag();
  if (top.hasElements && !top.mixed) NewLine(stack_.size());
  out_ += "</";
  out_ += top.name;
  out_ += '>';
}

void XmlWriter::WriteEndElement() { End(false); }
void XmlWriter::WriteFullEndElement() { End(true); }

void XmlWriter::WriteEndDocument() {
  while (!stack_.empty()) End(false);
}

// Needs a writer with no output yet, and leaves the root's start tag open: the caller may add more
// attributes and must end the element.
void WriteSerializerRoot(XmlWriter& writer, std::string_view rootName) {
  writer.WriteStartDocument();
  writer.WriteStartElement(rootName);
  writer.WriteAttributeString("xmlns:xsi", kXsiNamespace);
  writer.WriteAttributeString("xmlns:xsd", kXsdNamespace);
}

// ---- XmlNode ----

XmlNode::XmlNode(XmlNodeType type, std::string nameOrValue) : type_(type) {
  if (type == XmlNodeType::Element) name_ = std::move(nameOrValue);
  else value_ = std::move(nameOrValue);
}

std::string XmlNode::Name() const {
  switch (type_) {
    case XmlNodeType::Element: return name_;
    case XmlNodeType::Text: return "#text";
    case XmlNodeType::CData: return "#cdata-section";
    case XmlNodeType::Comment: return "#comment";
  }
  return name_;
}

// Recurses depth first. A comment gives its own text when asked directly but is skipped below an
// element: <a>x<!--y--><b>z</b></a> gives "xz".
std::string XmlNode::InnerText() const {
  if (type_ == XmlNodeType::Text || type_ == XmlNodeType::CData) return value_;
  if (type_ == XmlNodeType::Comment) return value_;
  std::string out;
  for (const auto& c : children_)
    if (c->type_ != XmlNodeType::Comment) out += c->InnerText();
  return out;
}

// The vector is a snapshot of pointers that this node still owns, so children can be added or
// removed while a caller walks it; a pointer is valid only as long as its node lives.
std::vector<XmlNode*> XmlNode::ChildNodes() const {
  std::vector<XmlNode*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

// Looks at direct children only and compares the whole name, prefix included.
XmlNode* XmlNode::operator[](std::string_view name) const {
  for (const auto& c : children_)
    if (c->type_ == XmlNodeType::Element && c->name_ == name) return c.get();
  return nullptr;
}

std::vector<XmlNode*> XmlNode::ChildElements() const {
  std::vector<XmlNode*> out;
  for (const auto& c : children_)
    if (c->type_ == XmlNodeType::Element) out.push_back(c.get());
  return out;
}

std::vector<XmlNode*> XmlNode::ChildElements(std::string_view name) const {
  std::vector<XmlNode*> out;
  for (const auto& c : children_)
    if (c->type_ == XmlNodeType::Element && c->name_ == name) out.push_back(c.get());
  return out;
}

// A null child is ignored and returns null. The returned pointer stays valid when more children
// are added, since the vector moves the owning pointers and not the nodes.
XmlNode* XmlNode::AppendChild(std::unique_ptr<XmlNode> child) {
  if (!child) return nullptr;
  if (type_ != XmlNodeType::Element) throw XmlException("only an element can hold children");
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

XmlNode* XmlNode::AppendElement(std::string_view name) {
  CheckName(name);
  return AppendChild(std::make_unique<XmlNode>(XmlNodeType::Element, std::string(name)));
}

XmlNode* XmlNode::AppendText(std::string_view text) {
  return AppendChild(std::make_unique<XmlNode>(XmlNodeType::Text, std::string(text)));
}

std::unique_ptr<XmlNode> XmlNode::RemoveChild(XmlNode* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // Ownership leaves the slot before erase destroys it. The caller now owns the subtree, and
      // dropping the result deletes it.
      std::unique_ptr<XmlNode> out = std::move(*it);
      children_.erase(it);
      out->parent_ = nullptr;
      isEmpty_ = false;
      return out;
    }
  }
  return nullptr;
}

// Clears the attributes too, and deletes the children, so pointers to them become invalid. An
// element that had no children keeps its <a /> form.
void XmlNode::RemoveAll() {
  if (!children_.empty()) isEmpty_ = false;
  children_.clear();
  attributes_.clear();
}

bool XmlNode::HasAttribute(std::string_view name) const {
  for (const auto& [n, v] : attributes_)
    if (n == name) return true;
  return false;
}

std::string XmlNode::GetAttribute(std::string_view name) const {
  for (const auto& [n, v] : attributes_)
    if (n == name) return v;
  return {};
}

// Replaces an existing value in place, so the attribute keeps its position; a new one goes last.
void XmlNode::SetAttribute(std::string_view name, std::string_view value) {
  CheckName(name);
  for (auto& [n, v] : attributes_) {
    if (n == name) {
      v = value;
      return;
    }
  }
  attributes_.emplace_back(std::string(name), std::string(value));
}

void XmlNode::WriteTo(XmlWriter& writer) const {
  switch (type_) {
    case XmlNodeType::Text: writer.WriteString(value_); return;
    case XmlNodeType::CData: writer.WriteCData(value_); return;
    case XmlNodeType::Comment: writer.WriteComment(value_); return;
    case XmlNodeType::Element: break;
  }
  writer.WriteStartElement(name_);
  for (const auto& [n, v] : attributes_) writer.WriteAttributeString(n, v);
  for (const auto& c : children_) c->WriteTo(writer);
  // The two ends differ only when the start tag is still open: an element whose children were
  // removed then gets <a></a> instead of <a />.
  if (IsEmpty()) writer.WriteEndElement();
  else writer.WriteFullEndElement();
}

std::string XmlNode::OuterXml() const {
  XmlWriter w;
  WriteTo(w);
  return w.str();
}

// ---- XmlDocument ----

namespace {

// Declared ahead because Convert and ConvertChildren call each other, one step per tree level.
std::unique_ptr<XmlNode> Convert(const xmlNode* n, bool inPreserve);

void ConvertChildren(XmlNode& into, const xmlNode* parent, bool preserve) {
  for (const xmlNode* c = parent->children; c; c = c->next) {
    std::unique_ptr<XmlNode> node = Convert(c, preserve);
    if (node) into.AppendChild(std::move(node));
  }
}

std::unique_ptr<XmlNode> Convert(const xmlNode* n, bool preserve) {
  switch (n->type) {
    case XML_ELEMENT_NODE: {
      auto e = std::make_unique<XmlNode>(XmlNodeType::Element, QualifiedName(n));
      // Namespace declarations first, as they were written, then attributes.
      for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) {
        // libxml2 holds namespace declarations apart from the attributes. Storing them as plain
        // attributes lets them be written back: a null prefix becomes "xmlns", the prefix "x"
        // becomes "xmlns:x".
        const std::string name = ns->prefix ? "xmlns:" + Str(ns->prefix) : std::string("xmlns");
        e->SetAttribute(name, Str(ns->href));
      }
      bool keep = preserve;
      for (const xmlAttr* a = n->properties; a; a = a->next) {
        std::string name = Str(a->name);
        if (a->ns && a->ns->prefix) name = Str(a->ns->prefix) + ":" + name;
        // The string is allocated by libxml2, so it is copied and then released with xmlFree; an
        // empty attribute may give null, which Str turns into "".
        xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
        const std::string v = Str(value);
        xmlFree(value);
        // Applies to this element's content and is inherited below until another xml:space changes
        // it; any value but "preserve" turns dropping on again.
        if (name == "xml:space") keep = v == "preserve";
        e->SetAttribute(name, v);
      }
      // <a/>, <a></a> and <a> </a> all read as an element without content
      // (libxml2 does not tell the first two apart), written <a />.
      e->set_IsEmpty(true);
      ConvertChildren(*e, n, keep);
      return e;
    }
    case XML_TEXT_NODE: {
      const std::string text = Str(n->content);
      // This also drops a space between two elements in mixed content: <b>x</b> <i>y</i> loses it
      // unless xml:space keeps it. CDATA sections are kept even when blank.
      if (!preserve && IsXmlSpace(text)) return nullptr;
      return std::make_unique<XmlNode>(XmlNodeType::Text, text);
    }
    case XML_CDATA_SECTION_NODE: return std::make_unique<XmlNode>(XmlNodeType::CData, Str(n->content));
    case XML_COMMENT_NODE: return std::make_unique<XmlNode>(XmlNodeType::Comment, Str(n->content));
    default: return nullptr;  // processing instructions and the like are not kept
  }
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
struct CtxtFree {
  void operator()(xmlParserCtxt* c) const { xmlFreeParserCtxt(c); }
};

}  // namespace

void XmlDocument::LoadXml(std::string_view text) {
  InitLibxml();
  // The parser takes the length as an int, so a longer text must be refused before the cast below.
  if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw XmlException("the XML text is too long");
  std::unique_ptr<xmlParserCtxt, CtxtFree> ctxt(xmlNewParserCtxt());
  if (!ctxt) throw XmlException("the XML parser could not be made");
  // No network, no external entities or DTDs loaded, errors kept here
  // instead of printed.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  std::unique_ptr<xmlDoc, DocFree> doc(
      xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
  if (!doc || !ctxt->wellFormed) {
    // The message belongs to the context, so it is copied while that is alive. Its trailing line
    // end is trimmed so that XmlException can append the line number.
    const xmlError* err = xmlCtxtGetLastError(ctxt.get());
    std::string message = err && err->message ? err->message : "the text is not well-formed XML";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw XmlException("XML not readable: " + message, err ? err->line : 0);
  }
  if (doc->intSubset || doc->extSubset) throw XmlException("XML with a document type declaration is not accepted");
  const xmlNode* rootNode = xmlDocGetRootElement(doc.get());
  if (!rootNode) throw XmlException("XML not readable: no document element");

  // Everything is built in a separate document and moved over at the end, so an exception on the
  // way leaves the current content as it was. After the move, pointers to the old nodes are
  // invalid.
  XmlDocument fresh;
  std::string_view head = text;
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  // The length test is needed because IsXmlSpace accepts an empty piece. The space itself tells a
  // declaration from an instruction such as <?xml-stylesheet.
  fresh.hasDeclaration_ = head.size() > 5 && head.substr(0, 5) == "<?xml" && IsXmlSpace(head.substr(5, 1));
  fresh.version_ = doc->version ? Str(doc->version) : "1.0";
  fresh.encoding_ = doc->encoding ? Str(doc->encoding) : "utf-8";
  // libxml2 uses negative values when no standalone flag was given; those become "", which the
  // writer leaves out.
  fresh.standalone_ = doc->standalone == 1 ? "yes" : doc->standalone == 0 ? "no" : "";
  bool afterRoot = false;
  // The top level holds the root and its sibling comments; the flag records on which side of the
  // root each comment stood, so OuterXml can put it back there.
  for (const xmlNode* n = doc->children; n; n = n->next) {
    if (n == rootNode) {
      fresh.root_ = Convert(n, false);
      afterRoot = true;
    } else if (n->type == XML_COMMENT_NODE) {
      (afterRoot ? fresh.commentsAfter_ : fresh.commentsBefore_).push_back(Str(n->content));
    }
  }
  *this = std::move(fresh);
}

void XmlDocument::Load(const std::string& path) {
  // Binary mode hands the parser the bytes unchanged, which matters for encodings other than
  // UTF-8.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw classlib::IoError("Could not open the XML file " + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw classlib::IoError("Could not read the XML file " + path);
  LoadXml(text.str());
}

std::string XmlDocument::OuterXml() const {
  XmlWriter w;
  // The declaration says version 1.0 and utf-8 whatever the loaded text said, since libxml2 hands
  // over its strings in UTF-8. Only the standalone flag is carried over.
  if (hasDeclaration_) w.WriteStartDocument(standalone_);
  for (const std::string& c : commentsBefore_) w.WriteComment(c);
  if (root_) root_->WriteTo(w);
  for (const std::string& c : commentsAfter_) w.WriteComment(c);
  return w.str();
}

// The whole text is built before the file is touched, so content the writer refuses raises without
// changing the file.
void XmlDocument::Save(const std::string& path) const { WriteFileAtomic(path, OuterXml()); }

// The name is checked first, so a bad one leaves the old tree in place. Otherwise the old tree is
// deleted, while the declaration and outer comments stay.
XmlNode* XmlDocument::CreateDocumentElement(std::string_view name) {
  CheckName(name);
  root_ = std::make_unique<XmlNode>(XmlNodeType::Element, std::string(name));
  return root_.get();
}

}  // namespace platform
