// The File menu's list of recently used files (TFileHistory). The items are actions inserted
// after the anchor separator ("HistoryBar") of the menu, "&1 FILE" and so on, most recent first,
// followed by a separator of their own; a click calls the reopen callback with the item's file.
// The file now open is not listed. The list lives in the core's settings under "History_File0",
// "History_File1", ...: read (and removed) when the history is made, written back when it goes.
// Nothing is rebuilt while the command journal records.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "core/layout.h"
#include "foundation/ansistring.h"

class QAction;
class QMenu;
class SystemImp;

class TFileHistory : public RecentFileList {
 public:
  using ReopenCallback = std::function<void(const AnsiString& file)>;

  // Reads the stored names (keeping those of existing files) and builds the items.
  TFileHistory(int maxCount, QMenu* menu, QAction* anchor, ReopenCallback reopen, SystemImp& core);
  // The current file goes to the top; the list is stored in the settings.
  ~TFileHistory() override;
  TFileHistory(const TFileHistory&) = delete;
  TFileHistory& operator=(const TFileHistory&) = delete;

  void SetCurrentFile(const AnsiString& file) override;
  std::vector<AnsiString> Files() const override { return files_; }
  // Refreshes the menu items (and cuts the list to the maximum count).
  void Rebuild();

  // The settings key of entry n: "History_File" + n.
  static AnsiString Key(int n);

  // Set directly by the options form, which then calls Rebuild.
  int MaxCount = 0;
  const AnsiString& CurrentFile() const { return current_; }
  // The items the history added, in menu order (without the trailing separator).
  std::vector<QAction*> Items() const;

 private:
  bool Recording() const;
  // Deletes the items from the one after the anchor through the trailing separator.
  void RemoveItems();
  void Clicked(QAction* item);

  QPointer<QMenu> menu_;
  QPointer<QAction> anchor_;
  QPointer<QAction> trailing_;
  QAction* clicked_ = nullptr;  // the item whose click runs now
  ReopenCallback reopen_;
  SystemImp& core_;
  AnsiString current_;
  std::vector<AnsiString> files_;
};
