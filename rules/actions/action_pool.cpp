#include "rules/actions/action_pool.h"

namespace rules {

void ActionPool::DestroyLive() {
  for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
    (*it)->~GameAction();
  }
  live_.clear();
}

void* ActionPool::Allocate(std::size_t bytes) {
  while (true) {
    if (chunk_ < chunks_.size()) {
      Chunk& chunk = chunks_[chunk_];
      if (used_ + bytes <= chunk.size) {
        void* place = chunk.memory.get() + used_;
        used_ += bytes;
        return place;
      }
      if (used_ == 0 && bytes > chunk.size) {
        // Too large for this chunk even when empty: put a fitting one here.
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk_),
                       Chunk{std::unique_ptr<std::byte[]>(new std::byte[bytes]), bytes});
        continue;
      }
      ++chunk_;
      used_ = 0;
      continue;
    }
    std::size_t size = bytes > kChunkSize ? bytes : kChunkSize;
    chunks_.push_back(Chunk{std::unique_ptr<std::byte[]>(new std::byte[size]), size});
    if (live_.capacity() < 64) live_.reserve(64);
  }
}

}  // namespace rules
