#include "rules/actions/action_pool.h"

namespace rules {

void ActionPool::DestroyLive() {
  for (auto it = live_.rbegin(); it != live_.rend(); ++it) {
    (*it)->~GameAction();
  }
  live_.clear();
}

void* ActionPool::Allocate(std::size_t bytes) {
  // The current chunk is full: move on to the next one that fits, or add one.
  if (cursor_ != nullptr) ++chunk_;
  while (chunk_ < chunks_.size() && chunks_[chunk_].size < bytes) ++chunk_;
  if (chunk_ >= chunks_.size()) {
    std::size_t size = bytes > kChunkSize ? bytes : kChunkSize;
    chunks_.push_back(Chunk{std::unique_ptr<std::byte[]>(new std::byte[size]), size});
    chunk_ = chunks_.size() - 1;
    if (live_.capacity() < 64) live_.reserve(64);
    if (chunk_ == 0) {
      first_ = chunks_[0].memory.get();
      firstEnd_ = first_ + chunks_[0].size;
    }
  }
  Chunk& chunk = chunks_[chunk_];
  cursor_ = chunk.memory.get() + bytes;
  end_ = chunk.memory.get() + chunk.size;
  return chunk.memory.get();
}

}  // namespace rules
