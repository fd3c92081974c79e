#pragma once
// What the web side needs of the real-time connection manager, which sits above it: the
// overlay waits while it is busy, and a logout that ends the game drops it. The manager
// fills these in when it wakes; until then nothing is busy and there is nothing to drop.
namespace game::RealtimeLink {

// Per client.
inline thread_local bool (*t_isBusy)() = nullptr;
inline thread_local bool (*t_disconnect)() = nullptr;

inline bool IsBusy() { return t_isBusy && t_isBusy(); }
inline void Disconnect()
{
    if (t_disconnect) t_disconnect();
}

}  // namespace game::RealtimeLink
