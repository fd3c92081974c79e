#pragma once
// Binds a member function with typed parameters to a call by method name. A call whose
// arguments are not exactly the declared types is refused (logged, not run).
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/Log.h"
#include "engine/core/Component.h"

namespace engine {

namespace detail {
template <class... A, size_t... I>
bool ArgsMatch(const common::ValueList& args, std::index_sequence<I...>)
{
    return ((std::get_if<std::decay_t<A>>(&args[I]) != nullptr) && ...);
}
}  // namespace detail

template <class C, class... A>
Component::Method BindMethod(C* self, void (C::*fn)(A...), std::string name)
{
    return [self, fn, name = std::move(name)](const common::ValueList& args) {
        using Seq = std::index_sequence_for<A...>;
        if (args.size() != sizeof...(A) || !detail::ArgsMatch<A...>(args, Seq{})) {
            common::Log::Warning("call " + name + " refused: wrong arguments");
            return;
        }
        [&]<size_t... I>(std::index_sequence<I...>) {
            (self->*fn)(*std::get_if<std::decay_t<A>>(&args[I])...);
        }(Seq{});
    };
}

// In a component: RegisterTypedMethod(this, "OnPushFireButton", &Self::OnPushFireButton);
template <class C, class... A>
void RegisterTypedMethod(C* self, const std::string& name, void (C::*fn)(A...))
{
    self->RegisterMethod(name, BindMethod(self, fn, name));
}

}  // namespace engine
