// Element-only XML: a reader that walks the tags of a file and calls handlers for each element,
// and a writer of one element per line. Tags are bare names; there are no attributes,
// declarations, comments or CDATA. Texts escape "&", "<" and ">" as &amp; &lt; &gt;.
#pragma once

#include <list>
#include <string>

#include "foundation/ansistring.h"
#include "foundation/atomicfile.h"

// One open element of the reader: its tag and the text collected so far.
struct XMLStackElement {
  AnsiString tag;
  AnsiString text;
};

class XMLReader {
 public:
  // Reads the whole file; a missing or unreadable file gives no elements.
  explicit XMLReader(const AnsiString& path);
  virtual ~XMLReader();

  // Walks the tags, calling StartElement and EndElement; nothing when the file was not read.
  virtual void Parse();
  virtual void StartElement(const AnsiString& tag);
  // text: everything between the element's tags that is not a recognised tag, unescaped.
  virtual void EndElement(const AnsiString& tag, const AnsiString& text);
  virtual void PushElement(const AnsiString& tag);

  // 1-based position of text at or after from; 0 when absent or from < 1.
  int FindText(const AnsiString& text, int from) const;
  bool Loaded() const { return loaded; }

 protected:
  AnsiString fileText;
  bool loaded = false;
  std::list<XMLStackElement> stack;  // top first
};

class XMLSaver {
 public:
  // Creates a temporary file beside path; the file replaces path when closed.
  explicit XMLSaver(const AnsiString& path);
  // Closes the file when Close was not called; failures are then lost.
  virtual ~XMLSaver();
  XMLSaver(const XMLSaver&) = delete;
  XMLSaver& operator=(const XMLSaver&) = delete;

  // The subclass's document.
  virtual void Save() = 0;

  // Two blanks per open element, then the text as it is (no line end added).
  void WriteLine(const AnsiString& text);
  // <tag>text</tag> and a line feed; the text is escaped.
  void WriteElement(const AnsiString& tag, const AnsiString& text);
  // The number in the general format, 0 below 1e-13, limited to -10000..10000.
  void WriteNumber(const AnsiString& tag, double number);
  void OpenElement(const AnsiString& tag);
  void CloseElement(const AnsiString& tag);

  // Whether the file could be created.
  bool IsOpen() const { return file.IsOpen(); }
  // Writes what is pending and replaces the old file. False when the file could not be opened
  // or written; the old file is then left as it was. Later writes are ignored.
  bool Close();
  const std::string& Error() const { return file.Error(); }

 protected:
  int depth = 0;

 private:
  void Flush();

  AtomicFile file;
  std::string buffer_;
  bool closed_ = false;
  bool result_ = false;
};

// &, < and > as entities, and back. Other entities are left as they are.
AnsiString XmlEscape(const AnsiString& text);
AnsiString XmlUnescape(const AnsiString& text);
