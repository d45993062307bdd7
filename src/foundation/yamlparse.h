// Documents in the whole of YAML, as other YAML tools write them, read with libyaml and handed
// to the builders of the YAML trees node by node.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Receives the nodes of a document in document order. key is the key a node stands under in
// its map, or null for an item of a sequence and for the document's root. False: the node
// cannot be kept (the tree is full).
class YamlParseSink {
 public:
  virtual ~YamlParseSink() = default;
  virtual bool OpenCollection(bool map, const std::string* key) = 0;
  virtual void CloseCollection() = 0;
  virtual bool Scalar(const std::string* key, std::string_view text) = 0;
  // Calls f with each key of the map open last.
  virtual void ForEachKey(const std::function<void(std::string_view)>& f) const = 0;
};

// How a text was read as YAML.
enum class YamlParseOutcome {
  Read,     // the document is in the sink
  NotYaml,  // YAML cannot read the text (a syntax error, a character YAML does not allow)
  Refused,  // YAML reads it, but it is not taken (see ParseYamlDocument)
};

// Reads the text as one YAML document: a scalar's text is its value (a null, plain or tagged,
// the empty text); an alias repeats the nodes of its anchor; a key repeated in a map keeps its
// last value; a merge key ("<<", YAML 1.1) brings the entries of a mapping, or of a list of
// mappings, into its map as PyYAML merges them (the map's own keys win, then the later merge
// key, then the earlier mapping of a list). A document that is no UTF-8 is an older 8-bit one:
// its bytes are read as their Windows-1252 characters and its texts come back in those bytes.
// The five characters that Windows-1252 leaves undefined (only escapes give them) come back as
// their bytes, as this system's writer of 8-bit texts escapes them. Not Read, with the reason
// after the line and column ("line 3, column 7: ..."): NotYaml when the text is no YAML;
// Refused when it holds a second document, a key that is a collection, an alias without its
// anchor or inside the node it names, a merge key of something other than mappings, nesting
// beyond maxDepth levels, more through aliases than the document holds many times over, or a
// node the sink cannot keep. The sink has then had the nodes before the fault.
YamlParseOutcome ParseYamlDocument(std::string_view text, YamlParseSink& sink, int maxDepth, std::string& error);
