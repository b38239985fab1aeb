#pragma once
// A per-state arena for actions. Generating a legal list makes many small,
// short-lived action objects; the pool carves them out of chunks that it keeps
// across resets, so after warm-up a rebuild allocates nothing. Reset destroys
// every action made since the last reset; pointers into the pool are valid
// until then.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "rules/actions/game_action.h"

namespace rules {

// Action classes whose members need no destruction (cells, keys, phase
// pointers) set this, so the pool does not have to visit them on reset.
template <class T>
inline constexpr bool kPoolSkipsDestructor = false;

class ActionPool {
 public:
  ActionPool() = default;
  ~ActionPool() { Reset(); }
  ActionPool(const ActionPool&) = delete;
  ActionPool& operator=(const ActionPool&) = delete;

  template <class T, class... Args>
  T* Make(Args&&... args) {
    static_assert(std::is_base_of_v<GameAction, T>);
    static_assert(alignof(T) <= kAlign);
    constexpr std::size_t bytes = (sizeof(T) + kAlign - 1) & ~(kAlign - 1);
    T* action = new (Place(bytes)) T(std::forward<Args>(args)...);
    if constexpr (!kPoolSkipsDestructor<T>) live_.push_back(action);
    return action;
  }

  // Whether an action of the class fits in the current chunk (Make then
  // allocates nothing).
  template <class T>
  bool HasRoomFor() const {
    constexpr std::size_t bytes = (sizeof(T) + kAlign - 1) & ~(kAlign - 1);
    return static_cast<std::size_t>(end_ - cursor_) >= bytes;
  }

  // Room for n values of a trivial type (step lists, cell lists, texts of
  // the actions made here), valid as long as the actions.
  template <class T>
  T* MakeArray(std::size_t n) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(alignof(T) <= kAlign);
    const std::size_t bytes = (n * sizeof(T) + kAlign - 1) & ~(kAlign - 1);
    if (bytes == 0) return nullptr;
    return static_cast<T*>(Place(bytes));
  }

  // Room for the given (aligned) number of bytes: from the current chunk
  // when it fits, else from a new one.
  void* Place(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - cursor_) >= bytes) {
      void* place = cursor_;
      cursor_ += bytes;
      return place;
    }
    return Allocate(bytes);
  }

  // Destroys every action and keeps the memory for reuse.
  void Reset() {
    if (!live_.empty()) DestroyLive();
    chunk_ = 0;
    cursor_ = first_;
    end_ = firstEnd_;
  }
  std::size_t LiveCount() const { return live_.size(); }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kChunkSize = 16384;
  struct Chunk {
    std::unique_ptr<std::byte[]> memory;
    std::size_t size;
  };
  void* Allocate(std::size_t bytes);
  void DestroyLive();

  std::vector<Chunk> chunks_;
  std::size_t chunk_ = 0;       // the chunk being filled
  std::byte* cursor_ = nullptr;  // its next free byte
  std::byte* end_ = nullptr;     // its end
  // The first chunk's bounds (null before it is made), where a reset starts.
  std::byte* first_ = nullptr;
  std::byte* firstEnd_ = nullptr;
  std::vector<GameAction*> live_;
};

}  // namespace rules
