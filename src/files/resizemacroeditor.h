// The project editor's logic, without a window: its lists, edits, enabled states and flow
// tree, and what its handlers do (add and move layers and options, load and save the project,
// create the macro). The form shows this state and calls the handlers of the same names; tests
// and sartcheck run it headless. Options live in the run's project record.
#pragma once

#include <string>
#include <vector>

#include "files/macroproject.h"
#include "files/macroresizeinfo.h"

class ResizeMacroEditor {
 public:
  // A list box: its entries and the selected index (-1 for none).
  struct ListControl {
    std::vector<AnsiString> items;
    int selected = -1;
    bool HasSelection() const { return selected >= 0 && selected < static_cast<int>(items.size()); }
    AnsiString Selected() const { return HasSelection() ? items[static_cast<std::size_t>(selected)] : AnsiString(); }
  };
  // One node of the flow tree in display order; level 0 is the root.
  struct TreeNode {
    AnsiString text;
    int level = 0;
  };
  // Enabled states of the controls, as the last update left them.
  struct EnabledState {
    bool saveButton = false, okButton = false;
    bool horz = false, vert = false, horzClear = false, vertClear = false;
    bool moveLayerUp = false, moveLayerDown = false, moveItemUp = false, moveItemDown = false;
    bool addLayer = false, removeLayer = false, addItem = false, removeItem = false;
    bool titleEdit = false, optionPictureEdit = false, optionPictureButton = false, clearOptionPicture = false;
  };

  static constexpr const char* EntireLayer = "Entire Layer";

  // Opening: fills the available layers, updates the controls and sets the default project
  // path and the modified flag.
  explicit ResizeMacroEditor(MacroResizeInfoType& info = MacroResizeInfo);

  // ---- handlers
  void FormShow();
  void LoadButtonClick();
  void SaveButtonClick();
  void CreateClick();
  // True when the form may close: the project was saved when modified (the options are then
  // freed); false keeps the form and the options after a failed save.
  bool OkButtonClick();
  void CancelButtonClick();
  void ResizeRadioGroupClick();
  void AlignCheckBoxClick();
  void HeaderEditChange();
  void OptionPictureButtonClick();
  void ClearOptionPictureClick();
  void HorzPictBrowseButtonClick();
  void VertPictBrowseButtonClick();
  void HorzPictClearClick();
  void VertPictClearClick();
  void NotUsedLayersDblClick();
  void UsedLayersDblClick();
  void UsedLayersClick();
  void NameListDblClick();
  void ItemListDblClick();
  void ItemListClick();
  void TitleEditChange();
  void OptionPictureEditChange();
  void MoveLayerUpButtonClick();
  void MoveLayerDownButtonClick();
  void MoveItemUpButtonClick();
  void MoveItemDownButtonClick();
  void NotUsedLayersClick();
  void NameListClick();

  // ---- what the user types or picks: sets the control and fires its handler
  void SetHeader(const AnsiString& text);
  void SetTitle(const AnsiString& text);
  void SetOptionPicture(const AnsiString& text);
  void SetHorzCaption(const AnsiString& text);
  void SetVertCaption(const AnsiString& text);
  void SetHorzPicture(const AnsiString& text);
  void SetVertPicture(const AnsiString& text);
  void SetResizeType(int index);
  void SetAlign(bool on);
  // Selects an entry by its text (-1 when absent) and fires the list's click handler.
  bool SelectNotUsedLayer(const AnsiString& text);
  bool SelectUsedLayer(const AnsiString& text);
  bool SelectName(const AnsiString& text);
  bool SelectItem(const AnsiString& text);

  // ---- the work behind the buttons, without their questions
  // Empties the options and reads the file; false (reported through the dialog service) when
  // it cannot be read or holds a bad value: the project is then left empty.
  bool Load(const AnsiString& path);
  // Writes the project to path; false (reported) when it cannot be written.
  bool Save(const AnsiString& path);
  // Fills the project record from the controls, writes the macro to path and copies its
  // pictures beside it; false (reported) when the macro cannot be written.
  bool CreateMacro(const AnsiString& path);
  // Where "Save MIF..." and "OK" write: the file loaded last, else the default project path.
  AnsiString ProjectPath() const;

  // ---- state
  MacroProjectSettings Settings() const;
  AnsiString HeaderEdit, TitleEdit, OptionPictureEdit;
  AnsiString HorzCaptionEdit, VertCaptionEdit, HorzPictureEdit, VertPictureEdit;
  int ResizeRadioGroup = 0;
  bool AlignCheckBox = false;
  ListControl NotUsedLayers, UsedLayers, NameList, ItemList;
  std::vector<TreeNode> Tree;
  EnabledState Enabled;
  AnsiString DefaultProjectPath;
  bool Modified = false;
  int PageIndex = 0;

 private:
  void FillAvailableLayers();
  void RefreshOptionLists();
  void RebuildTree();
  void UpdateControls();
  // The layer number of a used layer's name in the current drawing; -1 when none.
  static int LayerNumber(const AnsiString& name);
  static AnsiString LayerName(int layer);
  MacroResizeDataType* FindOption(const AnsiString& text, int layer) const;
  MacroResizeDataType* WholeLayerOption(int layer) const;
  int SelectedLayer() const;
  void CopyPicture(const AnsiString& source, const AnsiString& folder);
  // The chosen picture without its extension (and without a second one).
  static AnsiString WithoutExtensions(const AnsiString& path);

  MacroResizeInfoType& info_;
  AnsiString loadedPath_;
  bool updating_ = false;
};
