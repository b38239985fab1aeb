/*
 * Queues scene loads and carries them out, and holds the tables behind Resources along with the
 * pixel and sprite assets. LoadScene and LoadSceneAsync only append to a pending list;
 * ProcessSceneSwitch later takes that list, leaves out what a plain single load replaces and
 * activates the loads that are ready. Activation destroys the old roots for a single load, runs
 * the scene's builder and then calls the listeners. Scene and resource tables belong to the
 * current device, while the active scene and the handle counter live in the World. Resource
 * lookups go from the cache through the registered entries to files under the root.
 */
#include "platform/core/scene.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "classlib/error_text.h"
#include "classlib/log.h"
#include "platform/core/device.h"
#include "platform/core/world.h"

namespace platform {

namespace fs = std::filesystem;

// One queued request. The operation is shared with the caller, who follows the load through it
// while the request waits here.
struct SceneLoad {
  int buildIndex = -1;
  LoadSceneMode mode = LoadSceneMode::Single;
  std::shared_ptr<AsyncOperation> op;  // null for LoadScene
  static void SetProgress(AsyncOperation& op, float p) { op.progress_ = p; }
  static void SetDone(AsyncOperation& op) {
    op.progress_ = 1;
    op.done_ = true;
  }
};

namespace {

struct LoadedScene {
  std::string name;
  int buildIndex = -1;
};

struct SceneState {
  // The position in this list is the build index. Entries are appended or get a new builder, but
  // are not removed one by one, so an index stays valid until ResetScenes.
  std::vector<detail::SceneRecord> build;
  std::map<int, LoadedScene> loaded;  // by handle
  std::vector<SceneLoad> pending;
  std::vector<std::pair<int, std::function<void(const Scene&, LoadSceneMode)>>> listeners;
  int nextListener = 0;
};
SceneState& SS() { return Device::Current().State<SceneState>(); }

struct ResourceState {
  std::map<std::string, std::function<Ref<GameObject>()>> prefabs;
  std::map<std::string, std::function<Ref<Object>()>> assets;
  std::map<std::string, std::string> texts;
  // Holds handles, which read as null once their object is destroyed, so an entry can outlive what
  // it names.
  std::map<std::string, Ref<Object>> cache;
  std::string root;
};
ResourceState& RS() { return Device::Current().State<ResourceState>(); }

int FindBuildIndex(const std::string& name) {
  const auto& b = SS().build;
  for (size_t i = 0; i < b.size(); ++i)
    if (b[i].name == name) return static_cast<int>(i);
  return -1;
}

// Expects a valid build index. It was checked when the load was queued, and ResetScenes, which
// empties the build list, empties the queue with it.
void Activate(const SceneLoad& load) {
  auto& w = detail::World::Get();
  auto& ss = SS();
  // A copy, because the builder may register scenes, and growing the list would move the record
  // while it is in use.
  const detail::SceneRecord record = ss.build[static_cast<size_t>(load.buildIndex)];
  if (load.mode == LoadSceneMode::Single) {
    // A single load closes every loaded scene (additive ones too); only the
    // objects kept across loads stay.
    std::vector<GameObject*> roots;
    // Roots are collected first, so that destroying them cannot disturb the walk over the object
    // list. Empty slots, destroyed objects and assets are passed over, as are objects under handle
    // -1, which are kept across loads.
    for (GameObject* go : w.objects)
      if (go && go->life()->object && !go->isAsset() && go->transformRaw()->parentRaw() == nullptr &&
          go->scene().handle != -1)
        roots.push_back(go);
    for (GameObject* go : roots) w.DestroyNow(go);
    ss.loaded.clear();
  }
  const int handle = w.nextSceneHandle++;
  ss.loaded[handle] = {record.name, load.buildIndex};
  const int previousActive = w.activeScene;
  // The new scene is active while its builder runs, even for an additive load, which hands the
  // role back afterwards.
  w.activeScene = handle;
  if (load.mode == LoadSceneMode::Single) {
    w.activeSceneName = record.name;
    w.activeSceneBuildIndex = load.buildIndex;
    w.levelLoadTime = w.time;
  }
  {
    // The inner block ends this scope before the operation is marked done and before the listeners
    // run.
    detail::DeferAwakeScope defer;
    try {
      if (record.builder) record.builder();
    } catch (const std::exception& e) {
      // A failed builder does not undo the load: the scene stays listed with whatever was built,
      // and the listeners are still called.
      classlib::Log::Error("Building scene '" + record.name + "' failed: " + classlib::ErrorText(e));
    }
  }
  if (load.mode == LoadSceneMode::Additive) w.activeScene = previousActive;
  if (load.op) SceneLoad::SetDone(*load.op);
  const Scene scene = detail::SceneByHandle(handle);
  // Iterates over a copy, so a listener may add or remove listeners. One removed during this round
  // is still called in it; one added waits for the next load.
  auto listeners = ss.listeners;
  for (auto& entry : listeners) {
    auto& fn = entry.second;
    detail::Guarded("A scene-loaded listener", nullptr, [&] { fn(scene, load.mode); });
  }
}

// Accepts a relative path without backslashes, null characters or ".." parts. "ui/help" passes,
// while "/ui/help" and "ui/../help" are refused, the latter even though it would end up under the
// root.
bool SafeResourcePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos || path.find('\0') != std::string::npos)
    return false;
  for (const auto& part : fs::path(path))
    if (part == "..") return false;
  return true;
}

}  // namespace

namespace detail {

Scene SceneByHandle(int handle) {
  Scene s;
  s.handle = handle;
  // Handle -1 has no entry in the loaded table, so its description is made up here.
  if (handle == -1) {
    s.name = "DontDestroyOnLoad";
    s.isLoaded = true;
    return s;
  }
  auto& ss = SS();
  auto it = ss.loaded.find(handle);
  if (it != ss.loaded.end()) {
    s.name = it->second.name;
    s.buildIndex = it->second.buildIndex;
    s.isLoaded = true;
    // Built from the name alone; no such file is looked for.
    s.path = "Assets/Scenes/" + s.name + ".unity";
  } else if (handle == World::Get().activeScene) {
    s.isLoaded = true;  // the initial, unnamed scene
  }
  return s;
}

// Returns whether at least one scene was activated. An asynchronous load needs two calls or more:
// the first raises its progress to 0.9, and a later one activates it once that is allowed.
bool ProcessSceneSwitch() {
  auto& ss = SS();
  if (ss.pending.empty()) return false;
  bool loaded = false;
  // The list is taken out first, so loads queued by builders or listeners during this round wait
  // for the next call.
  auto pending = std::move(ss.pending);
  ss.pending.clear();
  std::vector<SceneLoad> later;
  // A plain LoadScene replaces anything queued before it.
  size_t first = 0;
  // Finds the last plain single load. For a queue of additive A, async B, plain single C and
  // additive D, first becomes 2: C and D are activated, A is dropped, and B is only marked done.
  // Without a plain single load, first stays 0 and everything is considered.
  for (size_t i = 0; i < pending.size(); ++i)
    if (!pending[i].op && pending[i].mode == LoadSceneMode::Single) first = i;
  for (size_t i = first; i < pending.size(); ++i) {
    SceneLoad& load = pending[i];
    if (load.op) {
      if (load.op->progress() < 0.9f) {
        SceneLoad::SetProgress(*load.op, 0.9f);
        later.push_back(std::move(load));
        continue;
      }
      // Held at 0.9 for as long as the caller withholds activation.
      if (!load.op->allowSceneActivation()) {
        later.push_back(std::move(load));
        continue;
      }
    }
    Activate(load);
    loaded = true;
  }
  // Marked done although their scenes were not built, so that code waiting on them can go on.
  for (size_t i = 0; i < first; ++i)
    if (pending[i].op) SceneLoad::SetDone(*pending[i].op);  // superseded
  // Waiting loads go behind any that were queued during this round.
  for (auto& l : later) ss.pending.push_back(std::move(l));
  return loaded;
}

void ResetScenes() {
  auto& ss = SS();
  ss = SceneState{};
  auto& rs = RS();
  // The root folder outlives the reset; registered prefabs, assets and texts and the cache do not.
  const std::string root = rs.root;
  rs = ResourceState{};
  rs.root = root;
  auto& w = World::Get();
  // Handle 1 is the initial, unnamed scene, so the first loaded scene gets 2.
  w.activeScene = 1;
  w.nextSceneHandle = 2;
  w.activeSceneName.clear();
  w.activeSceneBuildIndex = -1;
}

}  // namespace detail

// ---- SceneManager ----

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  const int i = FindBuildIndex(name);
  // Registering a known name swaps the builder and keeps the build index. A scene already loaded
  // is not rebuilt.
  if (i >= 0) SS().build[static_cast<size_t>(i)].builder = std::move(builder);
  else SS().build.push_back({name, std::move(builder)});
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(SS().build.size()); }

std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
  const auto& b = SS().build;
  return buildIndex >= 0 && buildIndex < static_cast<int>(b.size()) ? b[static_cast<size_t>(buildIndex)].name : "";
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  const int i = FindBuildIndex(name);
  if (i < 0) {
    classlib::Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return;
  }
  LoadScene(i, mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    classlib::Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  // The null operation marks a plain load, which needs no progress step and can replace earlier
  // requests.
  SS().pending.push_back({buildIndex, mode, nullptr});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  const int i = FindBuildIndex(name);
  if (i < 0) {
    classlib::Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list");
    return nullptr;
  }
  return LoadSceneAsync(i, mode);
}

// Returns null for an index outside the build list, so callers must test the result before using
// it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    classlib::Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  SS().pending.push_back({buildIndex, mode, op});
  return op;
}

Scene SceneManager::GetActiveScene() { return detail::SceneByHandle(detail::World::Get().activeScene); }

Scene SceneManager::GetSceneByName(const std::string& name) {
  // Handles grow with each load and the map is ordered by them, so of two loaded scenes with one
  // name the earlier is returned.
  for (const auto& [handle, s] : SS().loaded)
    if (s.name == name) return detail::SceneByHandle(handle);
  return {};
}

// Before the first load the table is empty, but the initial scene still counts as one.
int SceneManager::sceneCount() { return std::max<int>(1, static_cast<int>(SS().loaded.size())); }

int SceneManager::AddSceneLoadedListener(std::function<void(const Scene&, LoadSceneMode)> listener) {
  // Ids start at 1 and are not reused until a reset, so an old id cannot remove a newer listener.
  const int id = ++SS().nextListener;
  SS().listeners.emplace_back(id, std::move(listener));
  return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
  std::erase_if(SS().listeners, [id](const auto& p) { return p.first == id; });
}

// ---- assets ----

Texture2D::Texture2D(int width, int height, TextureFormat format, bool)
    : Texture(std::max(0, width), std::max(0, height)), format_(format),
      pixels_(static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)),
              Color32(205, 205, 205, 255)) {}

Ref<Texture2D> Texture2D::New(int width, int height, TextureFormat format) {
  return Asset::Create<Texture2D>(width, height, format);
}

Color Texture2D::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return Color::clear();
  // Reads outside the texture take the nearest edge pixel, whereas SetPixel ignores such
  // positions. Rows lie one after another: in a texture 4 wide, (1, 2) is element 2 * 4 + 1 = 9,
  // and (9, 2) is read as (3, 2), element 11.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(c);
  // Goes up with each change of the pixels, so a holder of an earlier number can tell that its
  // copy is out of date.
  ++revision_;
}

std::vector<Color> Texture2D::GetPixels() const { return std::vector<Color>(pixels_.begin(), pixels_.end()); }

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  // Checked before the first write, so a list of the wrong length leaves the texture as it was.
  if (colors.size() != pixels_.size()) throw classlib::ArgumentError("SetPixels: wrong number of pixels");
  for (size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
  ++revision_;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  if (colors.size() != pixels_.size()) throw classlib::ArgumentError("SetPixels32: wrong number of pixels");
  pixels_ = colors;
  ++revision_;
}

// Discards the old pixels and fills the new area with the same grey as the constructor. Negative
// sizes count as 0.
void Texture2D::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(205, 205, 205, 255));
  ++revision_;
}

Ref<Sprite> Sprite::Create(const Ref<Texture2D>& texture, const Rect& rect, Vector2 pivot, float pixelsPerUnit,
                           Vector4 border) {
  auto s = Asset::Create<Sprite>();
  s->border_ = border;
  s->texture_ = texture;
  s->rect_ = rect;
  // The pivot comes in as a fraction of the rectangle and is stored in pixels: (0.5, 0.5) on a 64
  // by 32 rectangle becomes (32, 16).
  s->pivot_ = Vector2::Scale(pivot, rect.size());
  // Zero and negative values fall back to 100, which keeps the scale usable as a divisor.
  s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  if (texture) s->set_name(texture->name());
  return s;
}

void Resources::RegisterPrefab(const std::string& path, std::function<Ref<GameObject>()> builder) {
  RS().prefabs[path] = std::move(builder);
  // Forgets the object loaded earlier under this path, so the next load uses the new builder.
  // Handles already given out still name the old object.
  RS().cache.erase(path);
}
void Resources::RegisterAsset(const std::string& path, std::function<Ref<Object>()> factory) {
  RS().assets[path] = std::move(factory);
  RS().cache.erase(path);
}
void Resources::RegisterText(const std::string& path, std::string text) {
  RS().texts[path] = std::move(text);
  RS().cache.erase(path);
}
void Resources::SetRoot(const std::string& folder) { RS().root = folder; }
std::string Resources::root() {
  return RS().root.empty() ? Application::dataPath() + "/Resources" : RS().root;
}

// The first source that knows the path decides, in the order prefab, asset, text, file. A
// registered builder that returns null ends the search; the files are not tried after it.
Ref<Object> Resources::LoadObject(const std::string& path) {
  auto& rs = RS();
  auto cached = rs.cache.find(path);
  if (cached != rs.cache.end()) {
    if (cached->second) return cached->second;
    // The cached object has been destroyed, so the entry goes and the resource is made again.
    rs.cache.erase(cached);
  }
  Ref<Object> found;
  if (auto p = rs.prefabs.find(path); p != rs.prefabs.end()) {
    auto& w = detail::World::Get();
    // A counter and not a flag, because a builder may load another prefab. It has to come down on
    // an exception too, or later objects would still count as part of an asset being built.
    ++w.buildingAsset;
    try {
      found = p->second();
    } catch (...) {
      --w.buildingAsset;
      throw;
    }
    --w.buildingAsset;
  } else if (auto a = rs.assets.find(path); a != rs.assets.end()) {
    found = a->second();
  } else if (auto t = rs.texts.find(path); t != rs.texts.end()) {
    found = Asset::Create<TextAsset>(t->second);
  } else if (SafeResourcePath(path)) {
    static const char* kExtensions[] = {".txt", ".json", ".xml", ".csv", ".bytes", ".html", ".htm", ".yaml", ".fnt"};
    // Joining with an absolute path would discard the root, which is one reason the check above
    // refuses a leading slash.
    const fs::path base = fs::path(root()) / path;
    for (const char* ext : kExtensions) {
      fs::path file = base;
      // Appends to the name and replaces nothing: "level.v2" becomes "level.v2.txt". If several
      // files match, the extension listed first wins.
      file += ext;
      std::error_code ec;
      if (!fs::is_regular_file(file, ec)) continue;
      std::ifstream in(file, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      found = Asset::Create<TextAsset>(text.str());
      break;
    }
  }
  // A miss is not cached, so a file or registration added later is found by the next call.
  if (!found) return nullptr;
  if (found->name().empty() || found->name() == "New Game Object") {
    const auto slash = path.find_last_of('/');
    // An object without a name of its own takes the last part of the path: "ui/Button" gives
    // "Button".
    found->set_name(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  rs.cache[path] = found;
  return found;
}

}  // namespace platform
