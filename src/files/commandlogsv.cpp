#include "files/commandlogsv.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <mutex>

#include "core/function.h"
#include "files/journalnumbers.h"
#include "foundation/files.h"
#include "macro/macrointerfaces.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/graphics.h"
#include "model/object.h"
#include "model/point.h"
#include "model/select.h"
#include "model/selectsegment.h"
#include "model/snap.h"
#include "model/systemabs.h"
#include "model/yamldoc.h"

namespace {

// Names of the driver's state codes 1 to 14.
const char* const kStateNames[] = {"Error",       "Selection One", "Start",        "Moving One",  "Input One",
                                   "Moving Two",  "Input Two",     "Moving Three", "Input Three", "Moving Four",
                                   "Input Four",  "Done",          "Selection Two", "Selection Three"};

// Names of the selection kinds, by FuncSelEnum.
const char* const kSelectionKindNames[] = {"None",       "Point",   "One Point", "One Plaid",
                                           "Plaid",      "One Segment", "Segment", "Object",
                                           "One Object", "One Group", "One Marker Piece",
                                           "Object Without Group"};

pYamlStringList NewList() { return std::make_shared<YamlStringList>(); }

// The pointer's snapped place ("PointerX", "PointerY"): a key or a typed point acts while the
// pointer is elsewhere, and the command's last pointer move, or a handler that reads the
// pointer, saw that place. A click is where the pointer is: unless `unlessAt`, or the pointer
// is elsewhere than (x, y), nothing is added.
void AddPointer(YamlStringList& e, bool unlessAt, double x, double y) {
  const AbstractGraphics* screen = AbstractGraphics::Screen();
  if (!screen || (unlessAt && screen->snappedX == x && screen->snappedY == y)) return;
  e.AddKeyValue("PointerX", JournalNumber(screen->snappedX));
  e.AddKeyValue("PointerY", JournalNumber(screen->snappedY));
}

pYamlStringList Entry(const char* type, int position) {
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", type);
  e->AddKeyValue("Position", JournalInteger(position));
  return e;
}

// "NAME-n.EXT" beside path ("NAME-n" for a name without an extension).
std::string OwnName(const std::string& path, int n) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(n) + path.substr(dot);
}

bool IsRegular(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Opens path for a journal (a new file only, when exclusive) and locks it: the descriptor, or
// -1 with errno (EWOULDBLOCK: another journal holds it). A device or a pipe takes no lock.
int OpenJournalFile(const std::string& path, bool exclusive) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : 0), 0666);
    if (fd < 0 || !IsRegular(fd)) return fd;
    int locked;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      errno = EWOULDBLOCK;
      return -1;
    }
    // A file system without locks records as before. The path may have gone to another file
    // meanwhile (a journal that replaced its run file): that one is then to be locked.
    struct stat opened, now;
    if (locked != 0 || (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &now) == 0 &&
                        opened.st_dev == now.st_dev && opened.st_ino == now.st_ino))
      return fd;
    ::close(fd);
    if (exclusive) {
      errno = EEXIST;
      return -1;
    }
  }
  errno = EWOULDBLOCK;
  return -1;
}

// A journal file of its own beside path, in name: the first "NAME-n.EXT" not taken; -1 with
// errno when none can be made.
int OpenOwnFile(const std::string& path, std::string& name) {
  for (int n = 2; n < 100; ++n) {
    name = OwnName(path, n);
    const int fd = OpenJournalFile(name, true);
    if (fd >= 0) return fd;
    if (errno != EEXIST && errno != EWOULDBLOCK) break;
  }
  name.clear();
  return -1;
}

// The file path names: when its last part is a link, what the link points at (a rename then
// replaces that file, not the link).
std::string LinkTarget(const std::string& path) {
  struct stat st;
  char resolved[PATH_MAX];
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

// Gives the new file fd the owner, group and permissions of the file it takes the place of;
// false when they cannot all be kept.
bool TakeAfter(int fd, const struct stat& old) {
  struct stat st;
  bool kept = ::fstat(fd, &st) == 0;
  if (kept && (st.st_uid != old.st_uid || st.st_gid != old.st_gid)) kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
  return ::fchmod(fd, old.st_mode & 07777) == 0 && kept;
}

// Puts a new empty file, locked, in the place of the journal's file fd that path names (links
// followed), with its owner and permissions, so that a replay reading the old file keeps it
// whole: the new file's descriptor, or -1 when the old file is to be emptied in place (it has
// other names too, or no new file can take its place).
int ReplaceWithNewFile(int fd, const std::string& path) {
  static std::atomic<unsigned> counter{0};
  struct stat old, named;
  const std::string target = LinkTarget(path);
  if (::fstat(fd, &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 || ::stat(target.c_str(), &named) != 0 ||
      named.st_dev != old.st_dev || named.st_ino != old.st_ino)
    return -1;
  const std::size_t name = target.rfind('/') + 1;  // 0 without a folder
  const std::string temp = target.substr(0, name) + "." + target.substr(name) + ".new" + std::to_string(::getpid()) +
                           "-" + std::to_string(counter.fetch_add(1));
  const int made = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (made < 0) return -1;
  // A file system without locks records as before.
  ::flock(made, LOCK_EX | LOCK_NB);
  if (TakeAfter(made, old) && ::rename(temp.c_str(), target.c_str()) == 0) return made;
  ::unlink(temp.c_str());
  ::close(made);
  return -1;
}

// The device and file number of an open file or a path.
bool FileIdentity(int fd, const std::string& path, unsigned long long& device, unsigned long long& number) {
  struct stat st;
  if ((fd >= 0 ? ::fstat(fd, &st) : ::stat(path.c_str(), &st)) != 0) return false;
  device = st.st_dev;
  number = st.st_ino;
  return true;
}

}  // namespace

CommandLogSv::CommandLogSv()
    : record_(NewList()),
      inputs_(NewList()),
      drawings_(NewList()),
      selections_(NewList()),
      dialogs_(NewList()),
      texts_(NewList()) {
  flowList = NewList();
  hiddenList = NewList();
}

CommandLogSv::~CommandLogSv() {
  std::string error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!FlushLocked() && !reported_) error = writeError_;
    CloseFilesLocked();
  }
  if (!error.empty() && TheDialog) TheDialog->ShowError(AnsiString(error));
}

bool CommandLogSv::IsRecording() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return Recording();
}

AnsiString CommandLogSv::StateName(int state) const {
  if (state < 1 || state > static_cast<int>(std::size(kStateNames))) return AnsiString();
  return kStateNames[state - 1];
}

int CommandLogSv::StateCode(const AnsiString& name) const {
  for (std::size_t i = 0; i < std::size(kStateNames); ++i)
    if (name == kStateNames[i]) return static_cast<int>(i) + 1;
  return 1;
}

void CommandLogSv::LogCutData(const pYamlStringList& report) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Recording()) record_->AddKeyBlock("CutData", report ? report : NewList());
}

namespace {

// The journaled commands running below the innermost one, outermost first.
std::vector<const TFunction*> JournaledBelow() {
  std::vector<const TFunction*> below;
  if (!TheSystem || TheSystem->CommandStack.empty()) return below;
  const std::vector<TFunction*>& stack = TheSystem->CommandStack;
  for (std::size_t i = 0; i + 1 < stack.size(); ++i)
    if (stack[i] && !stack[i]->FNoLog) below.push_back(stack[i]);
  return below;
}

// A command run inside the record's one (a setting) stays in it when that one is cancelled.
bool HoldsCommandInside(const YamlStringList& inputs) {
  return std::any_of(inputs.begin(), inputs.end(), [](const AnsiString& line) { return line == "- Type: Command"; });
}

}  // namespace

void CommandLogSv::OpenRecordLocked(TFunction* command) {
  const std::vector<const TFunction*> below =
      TheSystem && TheSystem->CurrentCommand() == command ? JournaledBelow() : std::vector<const TFunction*>();
  if (interrupted_.size() > below.size()) interrupted_.resize(below.size());
  // Entries given before a command that interrupts none go with its record.
  if (below.size() > interrupted_.size()) {
    interrupted_.push_back({record_, inputs_, drawings_, selections_, dialogs_, snapped_});
    ClearRecordLocked();
  }
  // The commands this one let go as it started are over (they end as cancelled once it has
  // ended): their records go before its own, innermost first, so that a replay runs what they
  // were given (a colour set inside them) before this command.
  for (std::size_t i = std::min(below.size(), interrupted_.size()); i-- > 0;)
    if (below[i]->FReleased) EndInterruptedLocked(interrupted_[i]);
  record_ = NewList();
  snapped_ = false;
}

void CommandLogSv::EndInterruptedLocked(Interrupted& interrupted) {
  Interrupted running{record_, inputs_, drawings_, selections_, dialogs_, snapped_};
  auto take = [this](const Interrupted& r) {
    record_ = r.record;
    inputs_ = r.inputs;
    drawings_ = r.drawings;
    selections_ = r.selections;
    dialogs_ = r.dialogs;
    snapped_ = r.snapped;
  };
  take(interrupted);
  if (dialogs_->Count() > 0 || snapped_ || HoldsCommandInside(*inputs_)) {
    CloseRecordLocked(CurrentDrawing());
    record_->AddKeyValue("Cancelled", "True");
    AppendRecordLocked();
  }
  // Its cancel, when it comes, finds nothing left to write.
  interrupted = {NewList(), NewList(), NewList(), NewList(), NewList(), false};
  take(running);
}

void CommandLogSv::CloseNestedLocked(bool clearEntries) {
  const std::size_t below = JournaledBelow().size();
  if (below > 0 && interrupted_.size() >= below) {
    const Interrupted outer = interrupted_[below - 1];
    interrupted_.resize(below - 1);
    record_ = outer.record;
    inputs_ = outer.inputs;
    drawings_ = outer.drawings;
    selections_ = outer.selections;
    dialogs_ = outer.dialogs;
    snapped_ = outer.snapped;
    return;
  }
  interrupted_.clear();
  record_ = NewList();
  snapped_ = false;
  if (clearEntries) ClearRecordLocked();
}

void CommandLogSv::LogCommand(TFunction* command) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording() || !command) return;
  OpenRecordLocked(command);
  record_->AddKeyText("Command", command->Name);
  pYamlStringList flow = NewList();
  for (int code : command->FSteps) {
    const AnsiString name = StateName(code);
    if (!name.IsEmpty()) flow->AddItem(name);
  }
  record_->AddKeyBlock("Flow", flow);
}

void CommandLogSv::LogCommandInside(const AnsiString& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  // The record it goes to: the innermost command below that keeps one. A view command running
  // in that one (nested) keeps none: the record interrupted by the view command's is taken.
  pYamlStringList inputs = inputs_, selections = selections_;
  const std::vector<const TFunction*> below = JournaledBelow();
  for (std::size_t i = below.size(); i-- > 1 && below[i]->FNested;) {
    if (i - 1 >= interrupted_.size()) break;
    inputs = interrupted_[i - 1].inputs;
    selections = interrupted_[i - 1].selections;
  }
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Command");
  e->AddKeyText("Command", name);
  // The record's selection entries so far (each entry's first line is its list item's).
  int picks = 0;
  for (const AnsiString& line : *selections) picks += !line.IsEmpty() && line.str()[0] == '-';
  e->AddKeyValue("Selections", JournalInteger(picks));
  inputs->AddListItem(e);
}

void CommandLogSv::AppendRecordLocked() {
  record_->AddKeyBlock("StyleIndexes", flowList);
  WriteRecordLocked(record_);
  flowList = NewList();
}

void CommandLogSv::WriteRecordLocked(const pYamlStringList& record) {
  YamlStringList item;
  item.AddListItem(record);
  pending_ += item.ToText().str();
  reported_ = false;
  FlushLocked();
}

bool CommandLogSv::FlushLocked() {
  if (!Recording()) return true;
  if (!OpenLocked()) return false;
  if (!MakeAnewLocked()) return false;
  // In use, or the run file being replayed, and no name of its own could be made: no journal.
  if (!Recording()) {
    pending_.clear();
    return true;
  }
  const int out = OutputLocked();
  const std::string& name = sideFd_ >= 0 ? sideName_ : fileName_.str();
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(out, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      writeError_ = "Cannot write file " + name + ": " + std::strerror(n < 0 ? errno : EIO);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // The file holds the journal's text up to what waits.
  pending_.erase(0, done);
  return pending_.empty();
}

bool CommandLogSv::OpenLocked() {
  if (fd_ >= 0 || !Recording()) return true;
  // A write beyond the file size limit then fails with EFBIG and is reported.
  static std::once_flag ignoreSizeSignal;
  std::call_once(ignoreSizeSignal, [] { ::signal(SIGXFSZ, SIG_IGN); });
  try {
    EnsureFolder(ExtractFolderPart(fileName_));
  } catch (const std::exception&) {
    // reported by the open below
  }
  const std::string path = fileName_.str();
  fd_ = OpenJournalFile(path, false);
  if (fd_ >= 0) return true;
  if (errno != EWOULDBLOCK) {
    writeError_ = "Cannot create file " + path + ": " + std::strerror(errno);
    return false;
  }
  // Another journal records there: never into its file.
  std::string own;
  fd_ = OpenOwnFile(path, own);
  fileName_ = AnsiString(own);
  Say("The journal " + path + " is in use by another editor: " +
      (own.empty() ? std::string("this one records no journal") : "this one records to " + own));
  return true;
}

bool CommandLogSv::MakeAnewLocked() {
  if (made_ || !Recording()) return true;
  if (sideFd_ < 0 && ReadsRunFileLocked()) {
    // The replay reads this file: it stays whole until the new journal is.
    if (!OpenSideLocked()) {
      RecordNoJournalLocked(errno);
      return true;
    }
  } else if (struct stat st; sideFd_ < 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    // A new file, so that a replay reading the old one (another editor's) reads it whole.
    if (const int fresh = ReplaceWithNewFile(fd_, fileName_.str()); fresh >= 0) {
      ::close(fd_);
      fd_ = fresh;
    } else if (::ftruncate(fd_, 0) != 0) {
      writeError_ = "Cannot write file " + fileName_.str() + ": " + std::strerror(errno);
      return false;
    }
  }
  made_ = true;
  return true;
}

bool CommandLogSv::OpenSideLocked() {
  runTarget_ = LinkTarget(fileName_.str());
  sideFd_ = OpenOwnFile(runTarget_, sideName_);
  if (sideFd_ < 0) return false;
  // Its owner and permissions as far as they can be kept (a private journal stays private).
  if (struct stat run; ::fstat(fd_, &run) == 0) TakeAfter(sideFd_, run);
  return true;
}

void CommandLogSv::RecordNoJournalLocked(int error) {
  Say("The journal " + fileName_.str() + " is the run file this replay reads, and no file can be made beside it (" +
      std::strerror(error) + "): this one records no journal");
  CloseFilesLocked();
  fileName_ = AnsiString();
  pending_.clear();
}

bool CommandLogSv::ReadsRunFileLocked() const {
  unsigned long long device = 0, number = 0;
  return runFile_ && FileIdentity(fd_, fileName_.str(), device, number) && device == runDevice_ &&
         number == runNumber_;
}

void CommandLogSv::CloseFilesLocked() {
  if (fd_ >= 0) ::close(fd_);
  if (sideFd_ >= 0) ::close(sideFd_);
  fd_ = sideFd_ = -1;
  sideName_.clear();
  made_ = false;
}

void CommandLogSv::Say(const std::string& text) {
  notice_ = AnsiString(text);
  std::cerr << text << std::endl;
}

void CommandLogSv::CommitRecord(const AnsiString&) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  AppendRecordLocked();
  CloseNestedLocked(false);
}

void CommandLogSv::LogCancel(const AnsiString&) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  if (dialogs_->Count() > 0 || snapped_ || HoldsCommandInside(*inputs_)) {
    CloseRecordLocked(CurrentDrawing());
    record_->AddKeyValue("Cancelled", "True");
    AppendRecordLocked();
  }
  CloseNestedLocked(true);
}

// A command that its error step finished as done (Arrange ended by Esc after a drop): its
// record keeps what it was given, as a done command's does, so that it replays.
void CommandLogSv::LogDrawing(DrawingData* drawing) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Recording()) CloseRecordLocked(drawing);
}

void CommandLogSv::AddInput(const pYamlStringList& entry) { inputs_->AddListItem(entry); }

void CommandLogSv::LogAccelerator(int n, const AnsiString& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = Entry("Accelerator", n);
  e->AddKeyText("Key", key);
  AddPointer(*e, false, 0, 0);
  AddInput(e);
}

void CommandLogSv::LogTypedInput(int n, double x, double y) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = Entry("Typed", n);
  e->AddKeyValue("X", JournalNumber(x));
  e->AddKeyValue("Y", JournalNumber(y));
  AddInput(e);
}

void CommandLogSv::LogSingleInput(int n, double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = Entry("Single", n);
  e->AddKeyValue("Value", JournalNumber(value));
  AddInput(e);
}

void CommandLogSv::LogSelection(int n, SelectType* selection, int kind) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyBlock("Selection", SelectionToYaml(selection));
  e->AddKeyValue("Position", JournalInteger(n));
  const bool known = kind >= 0 && kind < static_cast<int>(std::size(kSelectionKindNames));
  e->AddKeyValue("Type", known ? kSelectionKindNames[kind] : "None");
  // Where the pointer is as the step ends: the command's next step starts with a pointer move
  // there.
  AddPointer(*e, false, 0, 0);
  // The ends of a segment selection as the user picked them (the picked points do not tell the
  // ends and the way round); a segment that continues a walk has its start given.
  if (auto* segment = dynamic_cast<SelectSegment*>(selection)) {
    ObjectClass* object = segment->SegmentObject();
    if (!segment->FixedDirection() && segment->StartPoint())
      e->AddKeyBlock("Start", segment->StartPoint()->ToYamlRef(object));
    if (segment->EndPoint()) e->AddKeyBlock("End", segment->EndPoint()->ToYamlRef(object));
  }
  selections_->AddListItem(e);
}

void CommandLogSv::LogEnd(DrawingData* drawing) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Recording()) CloseRecordLocked(drawing);
}

void CommandLogSv::CloseRecordLocked(DrawingData* drawing) {
  if (drawing) drawings_->AddKeyBlock("End", DrawingToYaml(*drawing, false));
  record_->AddKeyBlock("Drawings", drawings_);
  record_->AddKeyBlock("Inputs", inputs_);
  record_->AddKeyBlock("Selections", selections_);
  record_->AddKeyBlock("Dialogs", dialogs_);
  record_->AddKeyBlock("HiddenObjects", hiddenList);
  hiddenList = NewList();
  ClearRecordLocked();
}

void CommandLogSv::LogBegin(DrawingData* drawing) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Recording() && drawing) drawings_->AddKeyBlock("Begin", DrawingToYaml(*drawing, false));
}

void CommandLogSv::LogMacroStyle(int counter, int index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Macro Style");
  e->AddKeyValue("Index", JournalInteger(counter));
  e->AddKeyValue("Value", JournalInteger(index));
  AddInput(e);
}

void CommandLogSv::LogMacroFile(const AnsiString& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Not recording: the entry would wait in the inputs for the first recorded command.
  if (!Recording() || path.IsEmpty()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Macro File");
  e->AddKeyText("FileName", path);
  AddInput(e);
}

void CommandLogSv::LogDialogData(const pYamlStringList& entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording() || !entry) return;
  (snapName_.IsEmpty() ? dialogs_ : snapDialogs_)->AddListItem(entry);
}

void CommandLogSv::BeginSnapChange(const AnsiString& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording() || name.IsEmpty()) return;
  snapName_ = name;
  snapDialogs_ = NewList();
}

void CommandLogSv::EndSnapChange() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (snapName_.IsEmpty()) return;
  const AnsiString name = snapName_;
  snapName_ = AnsiString();
  if (!Recording()) return;
  if (record_->Count() > 0) {
    // Made while a journaled command runs: replayed there.
    pYamlStringList e = NewList();
    e->AddKeyValue("Type", "Snap");
    e->AddKeyText("Change", name);
    e->AddKeyBlock("Dialogs", snapDialogs_);
    AddInput(e);
    snapped_ = true;
  } else {
    pYamlStringList record = NewList();
    record->AddKeyText("Command", name);
    record->AddKeyBlock("Flow", NewList());
    record->AddKeyBlock("Dialogs", snapDialogs_);
    record->AddKeyBlock("StyleIndexes", NewList());
    WriteRecordLocked(record);
  }
  snapDialogs_ = nullptr;
}

bool CommandLogSv::SnapChangeOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !snapName_.IsEmpty();
}

void CommandLogSv::LogDialogBox(const AnsiString& dialog, const pYamlStringList& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Dialog Box");
  e->AddKeyBlock("Value", value ? value : NewList());
  e->AddKeyText("Dialog", dialog);
  AddInput(e);
}

void CommandLogSv::LogResizeData(double fx, double fy, double cx, double cy) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Position", "0");
  e->AddKeyValue("Type", "ResizeData");
  e->AddKeyValue("ScaleX", JournalNumber(fx));
  e->AddKeyValue("ScaleY", JournalNumber(fy));
  e->AddKeyValue("CenterX", JournalNumber(cx));
  e->AddKeyValue("CenterY", JournalNumber(cy));
  AddInput(e);
}

void CommandLogSv::LogHiddenObject(const AnsiString& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (Recording()) texts_->AddItemText(text);
}

void CommandLogSv::LogMouseInput(int n, SnapType* snap, double x, double y, bool relative) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = Entry("Mouse", n);
  if (relative) e->AddKeyValue("Relative", "True");
  e->AddKeyValue("X", JournalNumber(x));
  e->AddKeyValue("Y", JournalNumber(y));
  AddPointer(*e, true, x, y);
  pYamlStringList none = NewList();
  if (!snap) none->AddKeyValue("Type", "None");
  e->AddKeyBlock("Snap", snap ? snap->DescribeResult() : none);
  AddInput(e);
}

void CommandLogSv::LogMacroMeasure(const PictBlockListType& pictures) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Macro Measure");
  pYamlStringList values = NewList();
  for (int i = 0; i < pictures.Count(); ++i) values->AddItem(JournalNumber(pictures[i].number));
  e->AddKeyBlock("Value", values);
  AddInput(e);
}

void CommandLogSv::LogMacroPoint(double x, double y) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyValue("Type", "Macro Point");
  e->AddKeyValue("X", JournalNumber(x));
  e->AddKeyValue("Y", JournalNumber(y));
  AddInput(e);
}

void CommandLogSv::LogMacroCancel(const AnsiString& type) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return;
  pYamlStringList e = NewList();
  e->AddKeyText("Type", type);
  e->AddKeyValue("Cancelled", "True");
  AddInput(e);
}

void CommandLogSv::ClearRecord() {
  std::lock_guard<std::mutex> lock(mutex_);
  ClearRecordLocked();
}

void CommandLogSv::ClearRecordLocked() {
  inputs_ = NewList();
  drawings_ = NewList();
  dialogs_ = NewList();
  selections_ = NewList();
}

void CommandLogSv::NumberObjectsBefore() {
  std::lock_guard<std::mutex> lock(mutex_);
  DrawingData* drawing = CurrentDrawing();
  if (!drawing) return;
  int n = 0;
  for (ObjectClass* o = drawing->firstObject; o; o = o->next, ++n) {
    o->startPos = n;
    o->endPos = -1;
    int k = 0;
    for (PointClass* p = o->firstPoint; p; p = p->next, ++k) {
      p->startPos = k;
      p->endPos = -1;
    }
  }
}

void CommandLogSv::NumberObjectsAfter() {
  std::lock_guard<std::mutex> lock(mutex_);
  DrawingData* drawing = CurrentDrawing();
  if (!drawing) return;
  int n = 0;
  for (ObjectClass* o = drawing->firstObject; o; o = o->next, ++n) {
    o->endPos = n;
    int k = 0;
    for (PointClass* p = o->firstPoint; p; p = p->next, ++k) p->endPos = k;
  }
}

void CommandLogSv::SetFileName(const AnsiString& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  FlushLocked();
  CloseFilesLocked();
  fileName_ = path;
  pending_.clear();
  writeError_.clear();
  notice_ = AnsiString();
  reported_ = false;
  // The path is claimed at once (a path in use gives a name of its own now); the file is made
  // anew with the first record (or at the end): until then an older file at the path stays
  // whole, also the run file a replay recording to its own path reads.
  OpenLocked();
}

void CommandLogSv::SetMacroLists(const pYamlStringList& flow, const pYamlStringList& hidden) {
  std::lock_guard<std::mutex> lock(mutex_);
  flowList = flow ? flow : NewList();
  hiddenList = hidden ? hidden : NewList();
}

AnsiString CommandLogSv::FileName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fileName_;
}

AnsiString CommandLogSv::Notice() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notice_;
}

AnsiString CommandLogSv::JournalText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return AnsiString();
  const AnsiString written = made_ ? ReadTextFile(sideFd_ >= 0 ? AnsiString(sideName_) : fileName_) : AnsiString();
  return AnsiString(written.str() + pending_);
}

bool CommandLogSv::WriteFile(std::string& error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!Recording()) return true;
  reported_ = true;
  if (FlushLocked()) return true;
  error = writeError_;
  return false;
}

bool CommandLogSv::WriteFailed(std::string& error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pending_.empty() || writeError_.empty()) return false;
  error = writeError_;
  return true;
}

void CommandLogSv::ReplayStarts(const AnsiString& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  runFile_ = FileIdentity(-1, path.str(), runDevice_, runNumber_);
  if (!Recording() || sideFd_ >= 0 || !ReadsRunFileLocked()) return;
  // The records go beside the run file from now on (told now when they cannot); a journal begun
  // before the replay is the run file so far, and goes on beside it from what it holds.
  const std::string written = made_ ? ReadTextFile(fileName_).str() : std::string();
  if (!OpenSideLocked()) RecordNoJournalLocked(errno);
  else pending_ = written + pending_;
}

void CommandLogSv::ReplayEnded(bool whole) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!runFile_) return;
  const bool own = sideFd_ >= 0 || (Recording() && !made_ && ReadsRunFileLocked());
  runFile_ = false;
  if (!own) return;
  const std::string path = fileName_.str();
  if (whole) {
    // Nothing recorded yet: the file is made anew with the first record, as always.
    if (!made_) {
      if (sideFd_ >= 0) ::unlink(sideName_.c_str());
      if (sideFd_ >= 0) ::close(sideFd_);
      sideFd_ = -1;
      sideName_.clear();
      return;
    }
    FlushLocked();
    // The file the run file's name points at takes the new journal; a link stays a link.
    if (::rename(sideName_.c_str(), runTarget_.c_str()) == 0) {
      ::close(fd_);
      fd_ = sideFd_;
      sideFd_ = -1;
      sideName_.clear();
      return;
    }
    Say("The journal stays in " + sideName_ + ": it cannot replace " + path + ": " + std::strerror(errno));
  } else {
    if (sideFd_ < 0) OpenSideLocked();
    if (sideFd_ < 0) {
      Say("The replay of " + path + " ended part-way: the run file is kept and no journal is recorded");
      CloseFilesLocked();
      fileName_ = AnsiString();
      pending_.clear();
      return;
    }
    Say("The replay of " + path + " ended part-way: the run file is kept and the journal is recorded to " +
        sideName_);
  }
  // From now on the journal is the file beside.
  ::close(fd_);
  fd_ = sideFd_;
  sideFd_ = -1;
  fileName_ = AnsiString(sideName_);
  sideName_.clear();
  made_ = true;
}

CommandLogSv& InstallCommandLogSv(SystemAbstract& system) {
  auto* journal = new CommandLogSv;
  CommandLog* old = system.Journal;
  system.Journal = journal;
  if (TheCommandLog() == old) SetCommandLog(journal);
  delete old;
  return *journal;
}
