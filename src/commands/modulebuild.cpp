/*
 * Turns the declaration table into runnable commands. For each row, BuildCommandModules finds the
 * module, adds a component and passes it with that module's handler table to ApplyDeclaration,
 * which copies the properties and then binds events by name. Binding goes through a table of
 * pointers to members, so a handler is accepted only if its type fits the event's field. A row
 * that is unbuilt or fails to bind ends in Refuse, which leaves a command that reports itself
 * unavailable. The handler tables are made once, on first use, and shared afterwards.
 */
#include "commands/modulebuild.h"

#include "commands/handlers.h"
#include "model/systemabs.h"

namespace {

template <class Event>
using Slot = Event TFunction::*;

// The component field of each event.
struct EventSlot {
  const char* event;
  // These alternatives mirror those of CommandHandler. A new event kind has to be added to both,
  // or Assign will not compile.
  std::variant<Slot<TMyNoInput>, Slot<TSelOneEvent>, Slot<TSelTwoEvent>, Slot<TSelThreeEvent>,
               Slot<TMyMouseEvent>, Slot<TSingleEvent>, Slot<TMyAccel>, Slot<TNotifyEvent>>
      slot;
};

// Both binding and UnbindAll go through this table, so an event field without a row here could be
// neither bound by name nor cleared.
const EventSlot kSlots[] = {
    {"OnStart", &TFunction::OnStart},
    {"OnSelOne", &TFunction::OnSelOne},
    {"OnSelTwo", &TFunction::OnSelTwo},
    {"OnSelThree", &TFunction::OnSelThree},
    {"OnMovingOne", &TFunction::OnMovingOne},
    {"OnInputOne", &TFunction::OnInputOne},
    {"OnTypedInputOne", &TFunction::OnTypedInputOne},
    {"OnSingleInputOne", &TFunction::OnSingleInputOne},
    {"OnAccelOne", &TFunction::OnAccelOne},
    {"OnMovingTwo", &TFunction::OnMovingTwo},
    {"OnInputTwo", &TFunction::OnInputTwo},
    {"OnTypedInputTwo", &TFunction::OnTypedInputTwo},
    {"OnSingleInputTwo", &TFunction::OnSingleInputTwo},
    {"OnAccelTwo", &TFunction::OnAccelTwo},
    {"OnMovingThree", &TFunction::OnMovingThree},
    {"OnInputThree", &TFunction::OnInputThree},
    {"OnTypedInputThree", &TFunction::OnTypedInputThree},
    {"OnSingleInputThree", &TFunction::OnSingleInputThree},
    {"OnAccelThree", &TFunction::OnAccelThree},
    {"OnMovingFour", &TFunction::OnMovingFour},
    {"OnInputFour", &TFunction::OnInputFour},
    {"OnTypedInputFour", &TFunction::OnTypedInputFour},
    {"OnSingleInputFour", &TFunction::OnSingleInputFour},
    {"OnAccelFour", &TFunction::OnAccelFour},
    {"OnDone", &TFunction::OnDone},
    {"OnError", &TFunction::OnError},
    {"OnCleanUp", &TFunction::OnCleanUp},
    {"OnCreate", &TFunction::OnCreate},
};

// The match is exact, including case, and an unknown event gives null.
const EventSlot* SlotOf(std::string_view event) {
  for (const EventSlot& s : kSlots)
    if (event == s.event) return &s;
  return nullptr;
}

// Assigns the handler when it is of the slot's kind.
bool Assign(TFunction& command, const EventSlot& slot, const CommandHandler& handler) {
  // The visit recovers the field's type from the member pointer, so one body serves every event
  // kind.
  return std::visit(
      [&](auto member) {
        using Event = std::remove_reference_t<decltype(command.*member)>;
        // Null when the handler holds another kind; the field is then left as it was.
        const Event* h = std::get_if<Event>(&handler);
        if (h == nullptr) return false;
        command.*member = *h;
        return true;
      },
      slot.slot);
}

void UnbindAll(TFunction& command) {
  for (const EventSlot& s : kSlots)
    std::visit([&](auto member) { command.*member = nullptr; }, s.slot);
}

// An unbuilt command tells the user at its start and is cancelled without a cancel prompt of
// its own: its error prompt is silenced for the cancel and put back at the clean-up.
void Refuse(TFunction& command) {
  // This has to come first: it removes events bound before a failure, and run later it would wipe
  // the two handlers set below.
  UnbindAll(command);
  // Captured by value below, since the clean-up runs long after this function returns. It also
  // means the declared prompts must be set before Refuse is called.
  const AnsiString declared = command.ErrorPrompt;
  command.OnStart = [](TFunction* sender, bool& error) {
    SystemIfc().ShowPrompt("Can not run command now");
    sender->ErrorPrompt = "*";
    error = true;
  };
  command.OnCleanUp = [declared](TFunction* sender, bool&) { sender->ErrorPrompt = declared; };
}

void SetPrompt(TFunction& command, std::string_view property, const char* text) {
  AnsiString TFunction::*const fields[] = {
      &TFunction::StartPrompt,       &TFunction::SelOnePrompt,    &TFunction::SelTwoPrompt,
      &TFunction::SelThreePrompt,    &TFunction::MovingOnePrompt, &TFunction::MovingTwoPrompt,
      &TFunction::MovingThreePrompt, &TFunction::MovingFourPrompt, &TFunction::DonePrompt,
      &TFunction::ErrorPrompt};
  // This guards only the count. The order must also follow PromptPropertyNames, because the index
  // found there selects the field.
  static_assert(std::size(fields) == 10);
  const int i = NameIndex(PromptPropertyNames(), property);
  // A property name that is not found is ignored.
  if (i >= 0) command.*fields[i] = text;
}

CommandModule* ModuleOf(CommandModules& modules, std::string_view name) {
  // The casts give the braced list a single element type, as the modules are separate members.
  for (CommandModule* m : {static_cast<CommandModule*>(&modules.basic),
                           static_cast<CommandModule*>(&modules.deluxe),
                           static_cast<CommandModule*>(&modules.home),
                           static_cast<CommandModule*>(&modules.expert),
                           static_cast<CommandModule*>(&modules.marker)})
    if (name == m->name.c_str()) return m;
  return nullptr;
}

}  // namespace

const HandlerTable& ModuleHandlers(std::string_view module) {
  // A local static is initialised once, even with concurrent first calls. The transparent
  // comparison lets a string_view be looked up without making a string.
  static const std::map<std::string, HandlerTable, std::less<>> tables = [] {
    std::map<std::string, HandlerTable, std::less<>> t;
    // Gives each module name an entry, even if no handlers are added to it.
    for (const char* name : CommandModuleNames()) t[name];
    AddShapeHandlers(t[kHomeModule]);
    AddTextHandlers(t[kHomeModule]);
    AddNameHandlers(t[kHomeModule]);
    AddPolyHandlers(t[kHomeModule]);
    AddFileHandlers(t[kBasicModule]);
    AddLineHandlers(t[kDeluxeModule]);
    AddCutJoinHandlers(t[kDeluxeModule]);
    AddSeamHandlers(t[kDeluxeModule]);
    AddFacingHandlers(t[kHomeModule]);
    AddOutlineEditHandlers(t[kHomeModule]);
    AddPleatHandlers(t[kHomeModule]);
    AddHousekeepingHandlers(t[kDeluxeModule]);
    AddVertexEditHandlers(t[kDeluxeModule]);
    AddMirrorHandlers(t[kDeluxeModule]);
    AddEditHandlers(t[kBasicModule]);
    AddViewHandlers(t[kBasicModule]);
    AddResizeHandlers(t[kDeluxeModule]);
    AddVertexMoveHandlers(t[kDeluxeModule]);
    AddDeluxeDialogHandlers(t[kDeluxeModule]);
    AddMarkerArrangeHandlers(t[kMarkerModule]);
    AddMarkerPieceHandlers(t[kMarkerModule]);
    AddMarkerAreaHandlers(t[kMarkerModule]);
    AddGradingHandlers(t[kExpertModule]);
    AddGradingTableHandlers(t[kExpertModule]);
    AddDigitizerHandlers(t[kExpertModule]);
    AddCreateSymbolHandlers(t[kExpertModule]);
    AddSymbolHandlers(t[kHomeModule]);
    AddMergeHandlers(t[kDeluxeModule]);
    AddPrintSettingsHandlers(t[kBasicModule]);
    return t;
  }();
  // Static, so that the reference returned for an unknown module stays valid.
  static const HandlerTable none;
  auto it = tables.find(module);
  return it == tables.end() ? none : it->second;
}

TMoveEnumType FlowOf(std::string_view name) {
  const int i = NameIndex(FlowNames(), name);
  // The index is cast straight to the enum, so FlowNames must list the names in the order of the
  // enum's values.
  return i < 0 ? fDone : static_cast<TMoveEnumType>(i);
}

bool ApplyDeclaration(TFunction& command, const CommandDeclaration& row,
                      const HandlerTable& handlers) {
  command.SetMoveEnum(FlowOf(row.flow));
  command.SetFuncOptions(row.OptionSet());
  command.SelOneType = row.selOne;
  command.SelTwoType = row.selTwo;
  command.SelThreeType = row.selThree;
  command.RefreshWhenDone = (row.flags & kRefreshWhenDone) != 0;
  command.ChangedWhenDone = (row.flags & kChangedWhenDone) != 0;
  command.Repeat = (row.flags & kRepeat) != 0;
  command.Help = row.help;
  // Prompts go in before any refusal, because Refuse saves the error prompt it finds.
  for (const PromptDecl& p : row.prompts) SetPrompt(command, p.property, p.text);
  command.SetLines(std::vector<AnsiString>(row.texts.begin(), row.texts.end()));
  if (!row.built) {
    Refuse(command);
    // An unbuilt row is an expected state and does not count as a failure.
    return true;
  }
  for (const EventDecl& e : row.events) {
    const EventSlot* slot = SlotOf(e.event);
    auto h = handlers.find(e.handler);
    // The order matters: the slot and the iterator are tested before Assign uses them.
    if (slot == nullptr || h == handlers.end() || !Assign(command, *slot, h->second)) {
      // Events bound earlier in this loop are dropped too, so a command is never left half bound.
      Refuse(command);
      return false;
    }
  }
  return true;
}

bool BuildCommandModules(CommandModules& modules) {
  bool ok = true;
  for (const CommandDeclaration& row : CommandDeclarations()) {
    CommandModule* module = ModuleOf(modules, row.module);
    if (module == nullptr) {
      // The row is skipped and the failure remembered, while later rows are still built.
      ok = false;
      continue;
    }
    // The call stands to the left of ok so that it runs even after an earlier failure; the other
    // way round, one bad row would leave the rest undeclared.
    ok = ApplyDeclaration(module->Add(row.name), row, ModuleHandlers(row.module)) && ok;
  }
  return ok;
}

const CommandDeclaration* DeclarationOf(const TFunction& command) {
  const CommandDeclaration* row = FindDeclaration(command.Name.c_str());
  // The found row counts only if its name equals the component's own.
  return row != nullptr && command.Name == row->name ? row : nullptr;
}
