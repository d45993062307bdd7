/*
 * Edits a macro resize project: drawing layers are put to use, each gets options for the whole
 * layer or for named objects, and the result is saved as a project or written as a macro. The
 * ordered option list in info_ is the data proper; the item and name lists, the tree and the
 * enabled states are worked out from it again after a change. A handler typically changes that
 * list or a control, sets Modified and calls RefreshOptionLists, which ends in UpdateControls. The
 * setters and Load go through the same handlers. Layer names and numbers are looked up in
 * CurrentDrawing, so a drawing must be current from construction on.
 */
#include "files/resizemacroeditor.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>

#include "files/macrosavefile.h"
#include "foundation/datafolders.h"
#include "foundation/files.h"
#include "model/dialogabs.h"
#include "model/drawing.h"
#include "model/object.h"
#include "model/systemabs.h"

namespace {

bool Contains(const std::vector<AnsiString>& items, const AnsiString& text) {
  return std::find(items.begin(), items.end(), text) != items.end();
}

// With duplicate texts the first one is selected. A text that is absent clears the selection, so
// an earlier choice does not survive a failed search.
bool Select(ResizeMacroEditor::ListControl& list, const AnsiString& text) {
  const auto it = std::find(list.items.begin(), list.items.end(), text);
  list.selected = it == list.items.end() ? -1 : static_cast<int>(it - list.items.begin());
  return list.selected >= 0;
}

}  // namespace

// Without TheSystem the folder stays empty, and the default project path is then a bare file name.
// Modified starts true, so OK writes a project even if nothing was edited, unless FormShow finds
// one to load.
ResizeMacroEditor::ResizeMacroEditor(MacroResizeInfoType& info) : info_(info) {
  FillAvailableLayers();
  PageIndex = 0;
  updating_ = false;
  UpdateControls();
  AnsiString folder;
  AnsiString file = "NONAME.PAT";
  if (TheSystem) {
    folder = TheSystem->FolderRecords[MacroInfoDir].folder;
    file = TheSystem->FileName;
  }
  DefaultProjectPath = folder + StripExtension(file, true) + ".mif";
  Modified = true;
  RebuildTree();
}

// ---- lookups

int ResizeMacroEditor::LayerNumber(const AnsiString& name) {
  const DrawingData& d = *CurrentDrawing();
  for (int n = 0; n < LayerCount; ++n)
    if (d.Layer(n).name == name) return n;
  return -1;
}

AnsiString ResizeMacroEditor::LayerName(int layer) { return CurrentDrawing()->Layer(layer).name; }

// The number is looked up by name on each call. -1 means either that nothing is selected or that
// the drawing has no layer of that name; callers treat both alike.
int ResizeMacroEditor::SelectedLayer() const {
  return UsedLayers.HasSelection() ? LayerNumber(UsedLayers.Selected()) : -1;
}

// An option with an empty ObjectName stands for its whole layer and is shown as EntireLayer. That
// text is therefore turned into a test for an empty name here, and the lists can pass their
// entries in as displayed.
MacroResizeDataType* ResizeMacroEditor::FindOption(const AnsiString& text, int layer) const {
  const bool whole = text == EntireLayer;
  for (MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o))
    if (o->Layer == layer && (whole ? o->ObjectName.IsEmpty() : o->ObjectName == text)) return o;
  return nullptr;
}

MacroResizeDataType* ResizeMacroEditor::WholeLayerOption(int layer) const { return FindOption(EntireLayer, layer); }

// A snapshot of the controls alone. The options are not part of it, which is why Save hands over
// the list separately.
MacroProjectSettings ResizeMacroEditor::Settings() const {
  MacroProjectSettings s;
  s.Header = HeaderEdit;
  s.Align = AlignCheckBox;
  s.ResizeType = ResizeRadioGroup;
  s.HorzCaption = HorzCaptionEdit;
  s.VertCaption = VertCaptionEdit;
  s.HorzPict = HorzPictureEdit;
  s.VertPict = VertPictureEdit;
  return s;
}

AnsiString ResizeMacroEditor::ProjectPath() const { return loadedPath_.IsEmpty() ? DefaultProjectPath : loadedPath_; }

// ---- lists, tree and enabled states

void ResizeMacroEditor::FillAvailableLayers() {
  NotUsedLayers.items.clear();
  NotUsedLayers.selected = -1;
  bool used[LayerCount] = {};
  for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next)
    if (o->layer >= 0 && o->layer < LayerCount) used[o->layer] = true;
  for (int n = 0; n < LayerCount; ++n)
    if (used[n] && !Contains(UsedLayers.items, LayerName(n))) NotUsedLayers.items.push_back(LayerName(n));
}

// Rebuilds what depends on the selected used layer. Both lists are replaced whole, selection
// included, so a caller that wants an item selected must set it again afterwards.
void ResizeMacroEditor::RefreshOptionLists() {
  NameList = ListControl();
  ItemList = ListControl();
  // The edits are assigned directly, not through SetTitle and SetOptionPicture, whose handler
  // writes the edits into the selected option.
  TitleEdit = AnsiString();
  OptionPictureEdit = AnsiString();
  RebuildTree();
  const int layer = SelectedLayer();
  if (layer >= 0) {
    bool any = false;
    for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o)) {
      if (o->Layer != layer) continue;
      any = true;
      ItemList.items.push_back(o->ObjectName.IsEmpty() ? AnsiString(EntireLayer) : o->ObjectName);
    }
    // The whole-layer option comes first: a layer without options offers EntireLayer alone, and
    // object names are offered once it has some option.
    if (any) {
      for (const ObjectClass* o = CurrentDrawing()->firstObject; o; o = o->next) {
        if (o->layer != layer || !o->HasName()) continue;
        const AnsiString name = o->GetName();
        // Several objects may share a name, so a name is offered once, and not at all when it
        // already has an option on this layer.
        if (Contains(ItemList.items, name) || Contains(NameList.items, name) || FindOption(name, layer)) continue;
        NameList.items.push_back(name);
      }
    } else {
      NameList.items.push_back(EntireLayer);
    }
  }
  UpdateControls();
}

// Whole-layer options give the level 1 nodes in list order, and each gathers the named options of
// its layer from the entire list. With the list whole 3, A on 3, whole 5, B on 3, the tree reads
// header, 3, A, B, 5. A named option whose layer has no whole-layer option gets no node.
void ResizeMacroEditor::RebuildTree() {
  Tree.clear();
  Tree.push_back({HeaderEdit, 0});
  for (const MacroResizeDataType* w = info_.list.First(); w; w = MacroResizeDataList::Next(w)) {
    if (!w->ObjectName.IsEmpty()) continue;
    Tree.push_back({w->Title, 1});
    for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o))
      if (!o->ObjectName.IsEmpty() && o->Layer == w->Layer) Tree.push_back({o->Title, 2});
  }
}

// Enabled is a snapshot, so this has to run again after Modified, a selection, a picture or the
// option list has changed.
void ResizeMacroEditor::UpdateControls() {
  EnabledState& e = Enabled;
  e.saveButton = Modified;
  const int t = ResizeRadioGroup;
  // Type 0 uses neither direction, 1 and 3 the horizontal one, 4 the vertical one, 2 and 5 both.
  e.vert = t == 2 || t == 4 || t == 5;
  e.horz = t == 1 || t == 2 || t == 3 || t == 5;
  e.horzClear = e.horz && !HorzPictureEdit.IsEmpty();
  e.vertClear = e.vert && !VertPictureEdit.IsEmpty();
  std::set<int> wholeLayers;
  std::set<std::string> names;
  for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o)) {
    if (o->ObjectName.IsEmpty()) wholeLayers.insert(o->Layer);
    else names.insert(o->ObjectName.str());
  }
  // Sets are counted, not options: two whole layers are enough, and so are two different object
  // names. One whole layer with one named object gives 1 and 1, and the same name on two layers
  // counts once.
  e.okButton = wholeLayers.size() >= 2 || names.size() >= 2;
  const int layerCount = static_cast<int>(UsedLayers.items.size());
  e.moveLayerUp = UsedLayers.HasSelection() && UsedLayers.selected > 0;
  e.moveLayerDown = UsedLayers.HasSelection() && UsedLayers.selected < layerCount - 1;
  const int itemCount = static_cast<int>(ItemList.items.size());
  // Entry 0 is normally the whole-layer option, since NameListDblClick adds it before any named
  // one. Entry 1 therefore cannot move up past it; entry 2 is the first that can.
  e.moveItemUp = ItemList.HasSelection() && ItemList.selected >= 2;
  e.moveItemDown = ItemList.HasSelection() && ItemList.selected < itemCount - 1;
  e.addLayer = NotUsedLayers.HasSelection();
  e.removeLayer = UsedLayers.HasSelection();
  e.addItem = NameList.HasSelection();
  e.removeItem = ItemList.HasSelection();
  const bool option = ItemList.HasSelection();
  e.titleEdit = e.optionPictureEdit = e.optionPictureButton = option;
  // Must come before the next line, which reads the edit to decide whether there is a picture to
  // clear.
  if (!option) OptionPictureEdit = AnsiString();
  e.clearOptionPicture = option && !OptionPictureEdit.IsEmpty();
}

// ---- handlers

void ResizeMacroEditor::FormShow() {
  if (!IsExistingFile(DefaultProjectPath)) return;
  Load(DefaultProjectPath);
  // Load goes through the setters, which mark the project modified. The flag is reset after it,
  // and the controls are updated again because saveButton copies the flag.
  Modified = false;
  UpdateControls();
}

void ResizeMacroEditor::LoadButtonClick() {
  if (!TheSystem) return;
  const AnsiString path = DialogIfc().AskOpenFileName(TheSystem->FolderRecords[MacroInfoDir], AnsiString());
  if (!path.IsEmpty()) Load(path);
}

void ResizeMacroEditor::SaveButtonClick() {
  Save(ProjectPath());
  UpdateControls();
}

void ResizeMacroEditor::CreateClick() {
  if (!TheSystem) return;
  const AnsiString path =
      DialogIfc().AskSaveFileName(TheSystem->FolderRecords[MacroDir], "Enter a file to save", AnsiString());
  if (!path.IsEmpty()) CreateMacro(path);
}

bool ResizeMacroEditor::OkButtonClick() {
  if (Modified && !Save(ProjectPath())) return false;
  // The list is cleared after the save because Save writes from it; a failed save has already
  // returned with the options intact. An unmodified project gets here without being written.
  info_.list.Clear();
  return true;
}

void ResizeMacroEditor::CancelButtonClick() { Modified = false; }

void ResizeMacroEditor::ResizeRadioGroupClick() {
  Modified = true;
  UpdateControls();
}

void ResizeMacroEditor::AlignCheckBoxClick() {
  Modified = true;
  UpdateControls();
}

void ResizeMacroEditor::HeaderEditChange() {
  // The header is the text of the tree's root node, so the tree must be rebuilt. The refresh also
  // drops the selections in NameList and ItemList.
  RefreshOptionLists();
  Modified = true;
  UpdateControls();
}

void ResizeMacroEditor::OptionPictureButtonClick() {
  const AnsiString path = DialogIfc().AskPictureFileName();
  if (!path.IsEmpty()) SetOptionPicture(path);
}

void ResizeMacroEditor::ClearOptionPictureClick() {
  // The empty text reaches the selected option through OptionPictureEditChange and
  // TitleEditChange. With no item selected that path returns early, so the flag and the controls
  // are handled here as well.
  SetOptionPicture(AnsiString());
  Modified = true;
  UpdateControls();
}

// The folder part is cut off first so that a dot in a folder name is left alone. For
// "a.b/plan.x.jpg" the name goes from "plan.x.jpg" to "plan.x" to "plan", giving "a.b/plan".
// CreateMacro adds ".jpg" again when it looks for the picture to copy.
AnsiString ResizeMacroEditor::WithoutExtensions(const AnsiString& path) {
  const std::string p = path.str();
  const std::size_t slash = p.find_last_of("\\/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string name = p.substr(nameStart);
  for (int i = 0; i < 2; ++i) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) break;
    name.erase(dot);
  }
  return AnsiString(p.substr(0, nameStart) + name);
}

void ResizeMacroEditor::HorzPictBrowseButtonClick() {
  const AnsiString path = DialogIfc().AskPictureFileName();
  if (path.IsEmpty()) return;
  SetHorzPicture(WithoutExtensions(path));
}

void ResizeMacroEditor::VertPictBrowseButtonClick() {
  const AnsiString path = DialogIfc().AskPictureFileName();
  if (path.IsEmpty()) return;
  SetVertPicture(WithoutExtensions(path));
}

void ResizeMacroEditor::HorzPictClearClick() { SetHorzPicture(AnsiString()); }

void ResizeMacroEditor::VertPictClearClick() { SetVertPicture(AnsiString()); }

void ResizeMacroEditor::NotUsedLayersDblClick() {
  if (!NotUsedLayers.HasSelection()) return;
  // The name is copied before the erase, which would leave a reference to the entry invalid.
  const AnsiString name = NotUsedLayers.Selected();
  NotUsedLayers.items.erase(NotUsedLayers.items.begin() + NotUsedLayers.selected);
  NotUsedLayers.selected = -1;
  UsedLayers.items.push_back(name);
  // The new entry is selected so that the refresh offers EntireLayer for it. Modified is left
  // alone: a layer without options adds nothing to what Save writes.
  UsedLayers.selected = static_cast<int>(UsedLayers.items.size()) - 1;
  RefreshOptionLists();
}

void ResizeMacroEditor::UsedLayersDblClick() {
  if (!UsedLayers.HasSelection()) return;
  // Read before the entry is erased below, because the number comes from the selected entry.
  const int layer = SelectedLayer();
  // The search starts again from the head after each removal, so no pointer to a removed option is
  // followed.
  if (layer >= 0)
    while (MacroResizeDataType* o = [&]() -> MacroResizeDataType* {
             for (MacroResizeDataType* p = info_.list.First(); p; p = p->next.get())
               if (p->Layer == layer) return p;
             return nullptr;
           }())
      info_.list.Remove(o);
  UsedLayers.items.erase(UsedLayers.items.begin() + UsedLayers.selected);
  UsedLayers.selected = -1;
  // Runs after the erase, so that the layer is offered again if it still holds objects.
  FillAvailableLayers();
  Modified = true;
  RefreshOptionLists();
}

void ResizeMacroEditor::UsedLayersClick() { RefreshOptionLists(); }

void ResizeMacroEditor::NameListDblClick() {
  const int layer = SelectedLayer();
  if (!NameList.HasSelection() || layer < 0) return;
  const AnsiString entry = NameList.Selected();
  ItemList.selected = -1;
  TitleEdit = AnsiString();
  OptionPictureEdit = AnsiString();
  auto option = std::make_unique<MacroResizeDataType>();
  option->Title = TitleEdit;
  option->OptionPict = OptionPictureEdit;
  option->Layer = layer;
  option->Skip = 0;
  const bool whole = entry == EntireLayer;
  // The title starts as the layer or object name and can be edited afterwards.
  option->Title = whole ? LayerName(layer) : entry;
  option->ObjectName = whole ? AnsiString() : entry;
  if (!whole) {
    info_.list.Append(std::move(option));
  } else {
    // After the whole-layer option of the nearest used layer above that has one, else first.
    MacroResizeDataType* after = nullptr;
    // Keeps whole-layer options in the order of UsedLayers. With A, B, C used, C selected and B
    // still without options, the search passes B and stops at A, so C's option goes right after
    // A's.
    for (int i = UsedLayers.selected - 1; i >= 0 && after == nullptr; --i) {
      const int above = LayerNumber(UsedLayers.items[static_cast<std::size_t>(i)]);
      if (above >= 0) after = WholeLayerOption(above);
    }
    info_.list.InsertAfter(after, std::move(option));
  }
  Modified = true;
  RefreshOptionLists();
  // The new option is the last entry for its layer: a named one was appended to the list, and a
  // whole-layer one is the layer's first and so its sole entry. The click handler then loads its
  // title and picture into the edits.
  ItemList.selected = static_cast<int>(ItemList.items.size()) - 1;
  ItemListClick();
}

void ResizeMacroEditor::ItemListDblClick() {
  const int layer = SelectedLayer();
  if (!ItemList.HasSelection() || layer < 0) return;
  const AnsiString entry = ItemList.Selected();
  // Removing the whole-layer entry takes the layer's named options with it; without it they would
  // have no node in the tree. The layer stays in UsedLayers and is offered EntireLayer again.
  if (entry == EntireLayer) {
    for (MacroResizeDataType* o = info_.list.First(); o;) {
      // The successor is fetched first because the option may be gone after Remove.
      MacroResizeDataType* next = o->next.get();
      if (o->Layer == layer) info_.list.Remove(o);
      o = next;
    }
  } else if (MacroResizeDataType* o = FindOption(entry, layer)) {
    info_.list.Remove(o);
  }
  Modified = true;
  RefreshOptionLists();
}

void ResizeMacroEditor::ItemListClick() {
  if (MacroResizeDataType* o = ItemList.HasSelection() ? FindOption(ItemList.Selected(), SelectedLayer()) : nullptr) {
    // SetTitle fires TitleEditChange, which stores both edits. Without the flag, the old text
    // still in OptionPictureEdit would overwrite this option's picture before the next line reads
    // it.
    updating_ = true;
    SetTitle(o->Title);
    SetOptionPicture(o->OptionPict);
    updating_ = false;
  }
  UpdateControls();
}

// Serves both edits: title and picture are stored together, whichever of them changed. While
// ItemListClick fills the edits, updating_ holds back the storing but not the rest.
void ResizeMacroEditor::TitleEditChange() {
  if (!ItemList.HasSelection()) return;
  if (!updating_)
    if (MacroResizeDataType* o = FindOption(ItemList.Selected(), SelectedLayer())) {
      o->Title = TitleEdit;
      o->OptionPict = OptionPictureEdit;
    }
  RebuildTree();
  Modified = true;
  UpdateControls();
}

void ResizeMacroEditor::OptionPictureEditChange() { TitleEditChange(); }

void ResizeMacroEditor::MoveLayerUpButtonClick() {
  const int i = UsedLayers.selected;
  if (!UsedLayers.HasSelection() || i < 1) return;
  auto& items = UsedLayers.items;
  MacroResizeDataType* upper = WholeLayerOption(LayerNumber(items[static_cast<std::size_t>(i - 1)]));
  MacroResizeDataType* lower = WholeLayerOption(LayerNumber(items[static_cast<std::size_t>(i)]));
  // Just the whole-layer options change places, since the tree takes its layer order from them and
  // gathers the named ones by layer. For A, a1, B, moving B up takes A out and puts it after B:
  // a1, B, A, shown as B, A, a1. If either layer has no such option, the list stays as it is and
  // only UsedLayers is swapped.
  if (upper && lower) info_.list.InsertAfter(lower, info_.list.Remove(upper));
  std::swap(items[static_cast<std::size_t>(i - 1)], items[static_cast<std::size_t>(i)]);
  Modified = true;
  RefreshOptionLists();
}

void ResizeMacroEditor::MoveLayerDownButtonClick() {
  const int i = UsedLayers.selected;
  if (!UsedLayers.HasSelection() || i + 1 >= static_cast<int>(UsedLayers.items.size())) return;
  auto& items = UsedLayers.items;
  // Here the pair is the selected entry and the one below it; the exchange is the same as for
  // moving up.
  MacroResizeDataType* upper = WholeLayerOption(LayerNumber(items[static_cast<std::size_t>(i)]));
  MacroResizeDataType* lower = WholeLayerOption(LayerNumber(items[static_cast<std::size_t>(i + 1)]));
  if (upper && lower) info_.list.InsertAfter(lower, info_.list.Remove(upper));
  std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(i + 1)]);
  Modified = true;
  RefreshOptionLists();
}

void ResizeMacroEditor::MoveItemUpButtonClick() {
  const int i = ItemList.selected;
  const int layer = SelectedLayer();
  if (!ItemList.HasSelection() || i < 1) return;
  MacroResizeDataType* selected = FindOption(ItemList.Selected(), layer);
  MacroResizeDataType* neighbour = FindOption(ItemList.items[static_cast<std::size_t>(i - 1)], layer);
  // Moving up is done by putting the entry above behind the selected one. Options of other layers
  // may lie between them: with A on 3, X on 5, B on 3, moving B up gives X, B, A, so layer 5 keeps
  // its own order.
  if (selected && neighbour && selected != neighbour) info_.list.InsertAfter(selected, info_.list.Remove(neighbour));
  Modified = true;
  RefreshOptionLists();
  // The refresh emptied the selection; the moved entry is now one place higher.
  ItemList.selected = i - 1;
  UpdateControls();
}

void ResizeMacroEditor::MoveItemDownButtonClick() {
  const int i = ItemList.selected;
  const int layer = SelectedLayer();
  if (!ItemList.HasSelection() || i + 1 >= static_cast<int>(ItemList.items.size())) return;
  MacroResizeDataType* selected = FindOption(ItemList.Selected(), layer);
  MacroResizeDataType* neighbour = FindOption(ItemList.items[static_cast<std::size_t>(i + 1)], layer);
  // Downwards the selected option itself is taken out and put behind its neighbour, which stays in
  // place and so remains a valid position.
  if (selected && neighbour && selected != neighbour) info_.list.InsertAfter(neighbour, info_.list.Remove(selected));
  Modified = true;
  RefreshOptionLists();
  ItemList.selected = i + 1;
  UpdateControls();
}

void ResizeMacroEditor::NotUsedLayersClick() { UpdateControls(); }

void ResizeMacroEditor::NameListClick() { UpdateControls(); }

// ---- edits

void ResizeMacroEditor::SetHeader(const AnsiString& text) {
  HeaderEdit = text;
  HeaderEditChange();
}

void ResizeMacroEditor::SetTitle(const AnsiString& text) {
  TitleEdit = text;
  TitleEditChange();
}

void ResizeMacroEditor::SetOptionPicture(const AnsiString& text) {
  OptionPictureEdit = text;
  OptionPictureEditChange();
}

void ResizeMacroEditor::SetHorzCaption(const AnsiString& text) {
  HorzCaptionEdit = text;
  // The radio group's handler is used for its effect, marking the project modified and updating
  // the controls; the resize type does not change. The other caption and picture setters do the
  // same.
  ResizeRadioGroupClick();
}

void ResizeMacroEditor::SetVertCaption(const AnsiString& text) {
  VertCaptionEdit = text;
  ResizeRadioGroupClick();
}

void ResizeMacroEditor::SetHorzPicture(const AnsiString& text) {
  HorzPictureEdit = text;
  ResizeRadioGroupClick();
}

void ResizeMacroEditor::SetVertPicture(const AnsiString& text) {
  VertPictureEdit = text;
  ResizeRadioGroupClick();
}

void ResizeMacroEditor::SetResizeType(int index) {
  // Keeps the index within the six types UpdateControls knows: -1 becomes 0 and 9 becomes 5.
  ResizeRadioGroup = std::clamp(index, 0, 5);
  ResizeRadioGroupClick();
}

void ResizeMacroEditor::SetAlign(bool on) {
  AlignCheckBox = on;
  AlignCheckBoxClick();
}

bool ResizeMacroEditor::SelectNotUsedLayer(const AnsiString& text) {
  const bool found = Select(NotUsedLayers, text);
  NotUsedLayersClick();
  return found;
}

bool ResizeMacroEditor::SelectUsedLayer(const AnsiString& text) {
  const bool found = Select(UsedLayers, text);
  // Fired even when the text was not found; the option lists are then left empty, as no layer is
  // selected.
  UsedLayersClick();
  return found;
}

bool ResizeMacroEditor::SelectName(const AnsiString& text) {
  const bool found = Select(NameList, text);
  NameListClick();
  return found;
}

bool ResizeMacroEditor::SelectItem(const AnsiString& text) {
  const bool found = Select(ItemList, text);
  ItemListClick();
  return found;
}

// ---- load, save, create

bool ResizeMacroEditor::Load(const AnsiString& path) {
  // Emptied before reading, so a failed load cannot leave the previous project's options behind.
  info_.list.Clear();
  MacroProjectLoad reader(path);
  std::string error;
  bool ok = reader.Loaded();
  if (!ok) error = "Can not read file \"" + path.str() + "\"";
  else ok = reader.Read(error);
  if (ok) {
    const MacroProjectSettings& s = reader.Settings;
    // A setting the file does not hold keeps the value its control has now. The options are taken
    // over after the settings, so the refresh that SetHeader triggers still sees an empty list.
    if (reader.HasHeader) SetHeader(s.Header);
    if (reader.HasAlign) SetAlign(s.Align);
    if (reader.HasResizeType) SetResizeType(s.ResizeType);
    if (reader.HasHorzCaption) SetHorzCaption(s.HorzCaption);
    if (reader.HasVertCaption) SetVertCaption(s.VertCaption);
    if (reader.HasHorzPict) SetHorzPicture(s.HorzPict);
    if (reader.HasVertPict) SetVertPicture(s.VertPict);
    info_.list.TakeAll(reader.List);
    // Set on success alone: after a failed load, ProjectPath still names the earlier file or the
    // default.
    loadedPath_ = path;
  }
  // The used layers are not read as such but derived from the whole-layer options, in list order.
  // This must precede FillAvailableLayers, which leaves out the layers found here.
  UsedLayers = ListControl();
  for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o))
    if (o->ObjectName.IsEmpty()) UsedLayers.items.push_back(LayerName(o->Layer));
  FillAvailableLayers();
  RefreshOptionLists();
  // Reported last, when the lists and controls already match the emptied project.
  if (!ok) DialogIfc().ShowError(error);
  return ok;
}

bool ResizeMacroEditor::Save(const AnsiString& path) {
  std::string error;
  if (SaveMacroProject(path, Settings(), info_.list, &error)) return true;
  DialogIfc().ShowError(error);
  return false;
}

void ResizeMacroEditor::CopyPicture(const AnsiString& source, const AnsiString& folder) {
  // Only pictures that are regular files here, under their own names.
  std::error_code ec;
  // The overload with an error code does not throw for a path that cannot be examined; it yields
  // false and the picture is passed over.
  if (source.IsEmpty() || !std::filesystem::is_regular_file(source.str(), ec)) return;
  const AnsiString name = PictureNamePart(source);
  const AnsiString target = folder.IsEmpty() ? name : folder + "/" + name;
  if (std::filesystem::exists(target.str(), ec)) {
    // A picture that already lies in the macro's folder is its own target, so there is nothing to
    // ask or copy.
    if (std::filesystem::equivalent(source.str(), target.str(), ec)) return;
    // The name is a value, never a format.
    if (!DialogIfc().AskYesNo("Replace " + name.str() + "?")) return;
  }
  try {
    CopyFileOver(source, target, true);
  } catch (const std::exception&) {
    // A picture that cannot be copied is passed over.
  }
}

bool ResizeMacroEditor::CreateMacro(const AnsiString& path) {
  // The writer works from info_, so the controls must be copied into it first. The options are
  // already there, as the handlers edit them in place.
  info_.Header = HeaderEdit;
  info_.ResizeType = ResizeRadioGroup;
  info_.HorzCaption = HorzCaptionEdit;
  info_.VertCaption = VertCaptionEdit;
  info_.HorzPict = HorzPictureEdit;
  info_.VertPict = VertPictureEdit;
  info_.Align = AlignCheckBox;
  MacroSaveFile writer(path, info_);
  if (!writer.Write(0, 0, TheSystem ? TheSystem->GetViewScale() : 1)) {
    DialogIfc().ShowError("Can not write to file \"" + path.str() + "\"");
    return false;
  }
  if (TheSystem) TheSystem->AddToFileHistory(path);
  // Either kind of slash ends the folder: "out/plan.x" gives "out", while a bare "plan.x" gives an
  // empty folder and the pictures go to the current directory.
  const std::size_t slash = path.str().find_last_of("\\/");
  const AnsiString folder = slash == std::string::npos ? AnsiString() : AnsiString(path.str().substr(0, slash));
  // These two names are kept without an extension, so it is added here; an option's picture below
  // is used as entered. The test for empty is needed because the bare ".jpg" would get past the
  // one in CopyPicture.
  if (!info_.HorzPict.IsEmpty()) CopyPicture(info_.HorzPict + ".jpg", folder);
  if (!info_.VertPict.IsEmpty()) CopyPicture(info_.VertPict + ".jpg", folder);
  for (const MacroResizeDataType* o = info_.list.First(); o; o = MacroResizeDataList::Next(o))
    CopyPicture(o->OptionPict, folder);
  return true;
}
