/*
 * Turns the answers of an entry dialog into journal data and back. When recording, the fields are
 * packed into a list of maps in field order. On replay that list is walked beside the fields and
 * each usable value is written through the field's pointer. Position alone ties a value to its
 * field, so a command must add its fields in the order it used when the journal was recorded.
 */
#include "core/entryrecord.h"

#include <charconv>
#include <cmath>

#include "foundation/numbertext.h"
#include "foundation/yamlvalues.h"
#include "macro/commandlog.h"

namespace {

// A recorded number; a flag word of YAML ("true", "no", ...) is 1 or 0, as YAML reads it.
bool ReadNumber(AnsiString text, double& value) {
  if (bool flag = false; YamlFlagWord(text.str(), flag)) {
    value = flag ? 1 : 0;
    return true;
  }
  std::string s = text.Trim().str();
  // std::from_chars takes no leading plus sign, so "+2.5" is read as "2.5".
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty()) return false;
  double v = 0;
  const auto result = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12mm" is refused although 12 was read; "inf" and "nan"
  // parse but are refused as not finite.
  if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

}  // namespace

pYamlStringList EntryAnswerYaml(const std::vector<EntryField>& fields) {
  auto data = std::make_shared<YamlStringList>();
  for (const EntryField& f : fields) {
    auto item = std::make_shared<YamlStringList>();
    if (f.number) item->AddKeyValue("Value", AnsiString(ExactNumberText(*f.number)));
    else item->AddKeyText("Value", f.text ? *f.text : AnsiString());
    item->AddKeyText("Lable", f.label);
    item->AddKeyValue("Type", f.number ? "Double" : "String");
    data->AddListItem(item);
  }
  auto entry = std::make_shared<YamlStringList>();
  entry->AddKeyValue("Type", "Dialog");
  entry->AddKeyBlock("Data", data);
  return entry;
}

void LogEntryAnswer(const std::vector<EntryField>& fields) {
  CommandLog* log = TheCommandLog();
  // The record is built only while the journal records.
  if (log && log->IsRecording()) log->LogDialogData(EntryAnswerYaml(fields));
}

void FillEntryFromRecord(const std::vector<EntryField>& fields, const pYamlNode& data) {
  if (!data || !data->IsSequence()) return;
  // The shorter of the two lists ends the walk, so surplus fields keep their values and surplus
  // records are ignored.
  for (std::size_t i = 0; i < fields.size() && i < data->items.size(); ++i) {
    const pYamlNode& item = data->items[i];
    if (!item || !item->IsMap()) continue;
    auto it = item->entries.find(AnsiString("Value"));
    if (it == item->entries.end() || !it->second || it->second->IsMap() || it->second->IsSequence()) continue;
    const AnsiString text = it->second->Text();
    if (fields[i].number) {
      double v = 0;
      if (ReadNumber(text, v)) *fields[i].number = v;
    } else if (fields[i].text) {
      *fields[i].text = text;
    }
  }
}
