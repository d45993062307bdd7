// The five command modules built from the declaration table: each row becomes a component of
// its module with the row's properties, and the events of a built row are bound to the
// module's handlers by name. An unbuilt command is refused when it is run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "commands/declarations.h"
#include "core/modules.h"

// A handler of any event kind.
using CommandHandler = std::variant<TMyNoInput, TSelOneEvent, TSelTwoEvent, TSelThreeEvent,
                                    TMyMouseEvent, TSingleEvent, TMyAccel, TNotifyEvent>;
using HandlerTable = std::map<std::string, CommandHandler, std::less<>>;

// The handlers of a module by name: those built so far.
const HandlerTable& ModuleHandlers(std::string_view module);

// The TMoveEnumType of a flow name (fDone for an unknown one).
TMoveEnumType FlowOf(std::string_view name);

// Sets a component's declared properties from its row. A built row's events are bound to the
// handlers of those names; false when one is missing or of another kind, and the component
// is then refused like an unbuilt one.
bool ApplyDeclaration(TFunction& command, const CommandDeclaration& row,
                      const HandlerTable& handlers);

// Adds every row's component to its module, in table order; false when a built row could not
// be bound.
bool BuildCommandModules(CommandModules& modules);

// The row of a component of that name, or null.
const CommandDeclaration* DeclarationOf(const TFunction& command);
