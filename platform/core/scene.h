#pragma once
// Scenes and assets.
//
// A scene is a registered builder (a function that makes the scene's objects).
// The build list is the order of registration. Loading a scene in Single mode
// happens at the end of the frame: every object of the loaded scenes (the
// active one and any loaded additively) is destroyed (objects kept with
// DontDestroyOnLoad stay), the builder runs, and then the
// new objects get Awake/OnEnable and Start, all before the frame is drawn
// (their first Update comes in the next frame).
//
// Resources.Load finds, in order: registered prefabs (builders by resource
// path; built once, as a prefab outside the scene, then copied by
// Instantiate), registered assets, registered texts, then text files shipped
// under the resource folder (path + .txt/.json/.xml/.csv/.bytes/.html/...).
//
// Main-thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A scene load in progress. Yield it from a coroutine to wait for it.
class AsyncOperation : public CustomYieldInstruction {
 public:
  // Reaches 0.9 once loaded; 1 once the scene is active.
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false, the load stops at 0.9 and the scene is not switched.
  bool allowSceneActivation() const { return allow_; }
  void set_allowSceneActivation(bool value) { allow_ = value; }
  int priority() const { return priority_; }
  void set_priority(int v) { priority_ = v; }
  bool keepWaiting() const override { return !done_; }

 private:
  float progress_ = 0;
  bool done_ = false;
  bool allow_ = true;
  int priority_ = 0;
  friend struct SceneLoad;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Adds a scene to the build list (or replaces the builder of one there).
  static void RegisterScene(const std::string& name, Builder builder);
  static int sceneCountInBuildSettings();
  static std::string GetSceneNameByBuildIndex(int buildIndex);

  // An unknown name or index is logged as an error and changes nothing.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Null for an unknown scene (logged).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  static Scene GetActiveScene();
  static Scene GetSceneByName(const std::string& name);
  static int sceneCount();  // loaded scenes

  // Called after a scene's objects were made and woken; returns an id.
  static int AddSceneLoadedListener(std::function<void(const Scene&, LoadSceneMode)> listener);
  static void RemoveSceneLoadedListener(int id);
};

// Shipped text (or bytes, in a std::string).
class TextAsset : public Asset {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  const std::string& bytes() const { return text_; }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<TextAsset>(*this); }

 private:
  std::string text_;
};

enum class TextureFormat { RGBA32 = 4, RGB24 = 3, ARGB32 = 5, Alpha8 = 1 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

class Texture : public Asset {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filterMode_; }
  void set_filterMode(FilterMode m) { filterMode_ = m; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void set_wrapMode(TextureWrapMode m) { wrapMode_ = m; }

 protected:
  Texture(int w, int h) : width_(w), height_(h) {}
  int width_ = 0, height_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
};

// A texture as a record with a pixel buffer (row 0 at the bottom).
class Texture2D : public Texture {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
  static Ref<Texture2D> New(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  TextureFormat format() const { return format_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  std::vector<Color> GetPixels() const;
  void SetPixels(const std::vector<Color>& colors);
  const std::vector<Color32>& GetPixels32() const { return pixels_; }
  void SetPixels32(const std::vector<Color32>& colors);
  void Resize(int width, int height);
  // Marks the pixels uploaded; counts calls for tests.
  void Apply() {
    ++applyCount_;
    ++revision_;
  }
  int applyCount() const { return applyCount_; }
  // Counts every change of the pixels (a drawn copy is refreshed when it moves).
  std::uint64_t revision() const { return revision_; }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<Texture2D>(*this); }

 private:
  TextureFormat format_;
  std::vector<Color32> pixels_;
  int applyCount_ = 0;
  std::uint64_t revision_ = 1;
};

class Sprite : public Asset {
 public:
  // `pivot` is relative to the rectangle (0.5, 0.5 = centre).
  // `border` (left, bottom, right, top, in pixels) is the part a sliced
  // image keeps unstretched.
  static Ref<Sprite> Create(const Ref<Texture2D>& texture, const Rect& rect, Vector2 pivot,
                            float pixelsPerUnit = 100.0f, Vector4 border = Vector4());
  Ref<Texture2D> texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }  // in pixels
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector4 border() const { return border_; }
  void set_border(Vector4 b) { border_ = b; }
  std::unique_ptr<Object> CloneAsset() const override { return std::make_unique<Sprite>(*this); }

  Sprite() = default;

 private:
  Ref<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100;
  Vector4 border_;
};

class Resources {
 public:
  // `builder` makes the prefab's root (with GameObject::New and friends) and returns it.
  static void RegisterPrefab(const std::string& path, std::function<Ref<GameObject>()> builder);
  // Any other asset (materials, textures...), made on first load.
  static void RegisterAsset(const std::string& path, std::function<Ref<Object>()> factory);
  static void RegisterText(const std::string& path, std::string text);
  // Folder of shipped resource files; default Application::dataPath() + "/Resources".
  static void SetRoot(const std::string& folder);
  static std::string root();

  // Null when nothing is found under the path or it is not a T. Paths are
  // relative, without "..", and use "/".
  template <class T>
  static Ref<T> Load(const std::string& path) {
    return LoadObject(path).template As<T>();
  }
  static Ref<Object> LoadObject(const std::string& path);
  static void UnloadUnusedAssets() {}
};

}  // namespace platform
