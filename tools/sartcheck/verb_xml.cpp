// sartcheck xml FILE: the XML reader's events, one per line: "start TAG", or "end TAG", a tab
// and the element's text with line feeds shown as \n.
#include <cstdio>
#include <string>

#include "foundation/files.h"
#include "foundation/xml.h"
#include "verbs.h"

namespace {

class PrintingReader : public XMLReader {
 public:
  using XMLReader::XMLReader;
  void StartElement(const AnsiString& tag) override { std::printf("start %s\n", tag.c_str()); }
  void EndElement(const AnsiString& tag, const AnsiString& text) override {
    std::string line = "end " + tag.str() + "\t";
    for (char c : text.str()) {
      if (c == '\n')
        line += "\\n";
      else
        line += c;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
};

}  // namespace

SARTCHECK_VERB("xml", "FILE", [](const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: sartcheck xml FILE\n");
    return 2;
  }
  if (!IsExistingFile(args[0])) {
    std::fprintf(stderr, "cannot read %s\n", args[0].c_str());
    return 1;
  }
  PrintingReader reader(args[0]);
  reader.Parse();
  return 0;
});
