// Every connection from a control into the core goes through here, so that a
// failure in a catalog read or write, a generation run or a file becomes the
// one failure message and a log line, and the window stays up and answering.
// Wiring from one widget to another may stay a plain connect.
#ifndef WARELOOM_GUI_GUARDED_CONNECT_H_
#define WARELOOM_GUI_GUARDED_CONNECT_H_

#include <QObject>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/commands/guard.h"

namespace wareloom {

class ActivityLog;

namespace guarded_connect_internal {

template <typename Command, typename Arguments, std::size_t... I>
constexpr bool TakesFirst(std::index_sequence<I...>) {
  return std::is_invocable_v<Command&, std::tuple_element_t<I, Arguments>...>;
}

// Calls `command` with as many of the signal's first arguments as it takes,
// as Qt itself does for a plain connection.
template <std::size_t N, typename Command, typename Arguments>
void CallWithFirst(Command& command, const Arguments& arguments) {
  if constexpr (TakesFirst<Command, Arguments>(std::make_index_sequence<N>{})) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { command(std::get<I>(arguments)...); }
    (std::make_index_sequence<N>{});
  } else if constexpr (N > 0) {
    CallWithFirst<N - 1>(command, arguments);
  } else {
    static_assert(N != 0, "the command takes none of the signal's argument lists");
  }
}

}  // namespace guarded_connect_internal

// Connects `signal` of `sender` to `command`, run inside RunGuarded with `ui`
// and `log` (which may be null). `command` takes the signal's first
// arguments, or none. The connection ends with `context`.
template <typename Sender, typename Signal, typename Command>
QMetaObject::Connection GuardedConnect(const Sender* sender, Signal signal, const QObject* context, Ui& ui,
                                       ActivityLog* log, Command command) {
  return QObject::connect(sender, signal, context,
                          [&ui, log, command = std::move(command)](const auto&... arguments) mutable {
                            RunGuarded(ui, log, [&] {
                              const auto passed = std::forward_as_tuple(arguments...);
                              guarded_connect_internal::CallWithFirst<sizeof...(arguments)>(command, passed);
                            });
                          });
}

}  // namespace wareloom

#endif  // WARELOOM_GUI_GUARDED_CONNECT_H_
