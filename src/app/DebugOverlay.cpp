/*
 * Draws two debug windows over the finished frame, one to browse the loaded scenes and one to edit
 * the picked object. Toggle sets Dear ImGui up at the first showing, Handle feeds it the window's
 * events and tells which ones it keeps, and Render builds both windows anew in each visible frame.
 * A click on a hierarchy row stores an instance id in selected_, and the inspector looks that id
 * up again every frame. Its widgets work on the components' own memory, so an edit takes effect at
 * once.
 */
#include "app/DebugOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/FrameStats.h"

namespace {
// Shows (and edits) one component's fields.
class InspectorVisitor : public FieldVisitor {
public:
    // f.kind decides how f.ptr is cast, so the two must agree: a Vector3 is edited as three floats
    // in a row. PushID keeps equal labels apart, such as element 0 of two arrays. Each case has to
    // reach the PopID at the end, so it may break but not return.
    void Visit(const char* name, const FieldAccess& f) override {
        ImGui::PushID(name);
        switch (f.kind) {
            case FieldKind::Bool:
                ImGui::Checkbox(name, static_cast<bool*>(f.ptr));
                break;
            case FieldKind::Int:
                ImGui::DragInt(name, static_cast<int*>(f.ptr));
                break;
            case FieldKind::Float:
                ImGui::DragFloat(name, static_cast<float*>(f.ptr), 0.05f);
                break;
            case FieldKind::Double: {
                // The drag widget edits a float, so the double goes through a copy that is written
                // back only on a change. An untouched value keeps its full precision.
                float v = static_cast<float>(*static_cast<double*>(f.ptr));
                if (ImGui::DragFloat(name, &v, 0.05f)) *static_cast<double*>(f.ptr) = v;
                break;
            }
            case FieldKind::String: {
                auto* s = static_cast<std::string*>(f.ptr);
                char buf[256];
                std::snprintf(buf, sizeof buf, "%s", s->c_str());
                if (ImGui::InputText(name, buf, sizeof buf)) *s = buf;
                break;
            }
            case FieldKind::Vector2:
                ImGui::DragFloat2(name, static_cast<float*>(f.ptr), 0.05f);
                break;
            case FieldKind::Vector3:
                ImGui::DragFloat3(name, static_cast<float*>(f.ptr), 0.05f);
                break;
            case FieldKind::Vector4:
            case FieldKind::Quaternion:
            case FieldKind::Rect:
                ImGui::DragFloat4(name, static_cast<float*>(f.ptr), 0.05f);
                break;
            case FieldKind::Color:
                ImGui::ColorEdit4(name, static_cast<float*>(f.ptr));
                break;
            case FieldKind::LayerMask:
                ImGui::Text("%s: 0x%08x", name, static_cast<LayerMask*>(f.ptr)->value);
                break;
            case FieldKind::Enum: {
                // Read and written through the field's own functions, because an enum may be
                // stored in any integer size. A value without an entry in the table shows as "?"
                // and stays until an entry is picked.
                const int v = f.enumGet(f.ptr);
                const char* label = f.enumTable->NameOf(v);
                if (ImGui::BeginCombo(name, label ? label : "?")) {
                    for (auto& [n, value] : f.enumTable->entries)
                        if (ImGui::Selectable(n.c_str(), value == v)) f.enumSet(f.ptr, value);
                    ImGui::EndCombo();
                }
                break;
            }
            case FieldKind::Ref: {
                Object* o = f.refGet(f.ptr);
                ImGui::Text("%s: %s", name, o ? ("'" + o->name + "'").c_str() : "none");
                break;
            }
            case FieldKind::Prefab:
                ImGui::Text("%s: %s", name, static_cast<Prefab*>(f.ptr)->path().c_str());
                break;
            case FieldKind::Array: {
                const size_t n = f.arraySize(f.ptr);
                // The field's name is the node's id and the size only part of its label, so the
                // node stays open when the array grows. Elements come back to Visit with their
                // index as name.
                if (ImGui::TreeNode(name, "%s [%zu]", name, n)) {
                    for (size_t i = 0; i < n; ++i) Visit(std::to_string(i).c_str(), f.arrayElement(f.ptr, i));
                    ImGui::TreePop();
                }
                break;
            }
            case FieldKind::Record:
                if (ImGui::TreeNode(name)) {
                    f.recordVisit(f.ptr, *this);
                    ImGui::TreePop();
                }
                break;
        }
        ImGui::PopID();
    }
};

GameObject* FindById(int id) {
    GameObject* found = nullptr;
    // The callback returns true to go on, so the walk ends at the first match. Callers must expect
    // null, since they keep ids from one frame to the next.
    detail::ForEachGameObject(true, [&](GameObject& go) {
        if (go.GetInstanceID() == id) found = &go;
        return found == nullptr;
    });
    return found;
}
}  // namespace

DebugOverlay::DebugOverlay(SDL_Window* window) : window_(window) {}

DebugOverlay::~DebugOverlay() {
    // An overlay that was never shown has nothing to shut down. Otherwise both backends go before
    // the ImGui context, and the window's GL context must still be current, because the OpenGL
    // backend deletes its GL objects.
    if (!ready_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DebugOverlay::Toggle() {
    visible_ = !visible_;
    // Hiding the overlay later only flips visible_ and keeps the ImGui context. The GL context
    // must be current here, as it is the one handed to the SDL backend.
    if (visible_ && !ready_) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        // Without a file name ImGui neither reads nor writes its layout file.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(window_, SDL_GL_GetCurrentContext());
        ImGui_ImplOpenGL3_Init("#version 330 core");
        ready_ = true;
    }
}

bool DebugOverlay::Handle(const SDL_Event& e) {
    if (!visible_ || !ready_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    const bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN ||
                       e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEWHEEL;
    const bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    // F3 is passed on even while ImGui wants the keyboard, or the overlay could not be closed from
    // a text box. The text-input test comes first because such an event carries no key data.
    if (keys && e.type != SDL_TEXTINPUT && e.key.keysym.scancode == SDL_SCANCODE_F3) return false;
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

void DebugOverlay::Render() {
    // Runs before the visibility test, so the figure has settled by the time the overlay opens.
    // Each frame closes a tenth of the gap: from 0, steady 16 ms frames give 1.6, then 3.04.
    smoothedMs_ += (Time::unscaledDeltaTime * 1000 - smoothedMs_) * 0.1f;
    if (!visible_ || !ready_) return;
    // Both backends have to begin their frame before ImGui::NewFrame, which uses the screen size
    // and time step they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const FrameStats& s = FrameStats::last();
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({360, 480}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Grayport debug (F3)");
    ImGui::Text("frame %.2f ms (%.0f fps)", smoothedMs_, smoothedMs_ > 0 ? 1000 / smoothedMs_ : 0.0f);
    ImGui::Text("draw calls %d, triangles %d, renderers %d", s.drawCalls, s.triangles, s.renderers);
    ImGui::Text("objects %d, time scale %.2f", Engine::Get().objectCount(), Time::timeScale);
    ImGui::Separator();
    std::function<void(Transform&)> node = [&](Transform& t) {
        GameObject& go = t.gameObject();
        ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow |
                                   (t.childCount() == 0 ? ImGuiTreeNodeFlags_Leaf : 0) |
                                   (go.GetInstanceID() == selected_ ? ImGuiTreeNodeFlags_Selected : 0);
        if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(140, 140, 140, 255));
        // The instance id identifies the row, so siblings of the same name open and select
        // separately. A leaf also counts as open and therefore needs the TreePop below.
        const bool open = ImGui::TreeNodeEx(
            reinterpret_cast<void*>(static_cast<intptr_t>(go.GetInstanceID())), flags, "%s", go.name.c_str());
        if (!go.activeInHierarchy()) ImGui::PopStyleColor();
        if (ImGui::IsItemClicked()) selected_ = go.GetInstanceID();
        if (open) {
            for (Transform* c : t.children()) node(*c);
            ImGui::TreePop();
        }
    };
    if (ImGui::CollapsingHeader("Hierarchy", ImGuiTreeNodeFlags_DefaultOpen))
        for (Scene* scene : Engine::Get().loadedScenes())
            if (scene->objectCount() > 0 && ImGui::TreeNode(scene, "%s", scene->name.c_str())) {
                for (Transform* r : scene->roots()) node(*r);
                ImGui::TreePop();
            }
    ImGui::End();

    // Until something is picked, the hero (tagged "Player") is selected.
    if (selected_ == 0)
        if (GameObject* hero = GameObject::FindWithTag("Player")) selected_ = hero->GetInstanceID();
    // Found by id and not through a kept pointer, as the object may have been destroyed since;
    // then only the inspector is left out.
    if (GameObject* go = FindById(selected_)) {
        ImGui::SetNextWindowPos({380, 10}, ImGuiCond_FirstUseEver);
        ImGui::SetNextWindowSize({380, 480}, ImGuiCond_FirstUseEver);
        ImGui::Begin("Inspector");
        ImGui::Text("%s  (tag %s, layer %d)", go->name.c_str(), go->tag.c_str(), go->layer);
        Vector3 p = go->transform().localPosition();
        if (ImGui::DragFloat3("position", &p.x, 0.05f)) go->transform().SetLocalPosition(p);
        // Written back only on a drag, so merely looking at an object never sends its rotation
        // through the Euler conversion.
        Vector3 e = go->transform().localEulerAngles();
        if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) go->transform().SetLocalEulerAngles(e);
        InspectorVisitor v;
        for (auto& c : go->components()) {
            if (dynamic_cast<Transform*>(c.get())) continue;
            // Keyed by address, so two components of one type do not share an open state.
            ImGui::PushID(c.get());
            if (ImGui::CollapsingHeader(c->GetType().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                c->VisitFields(v);
            ImGui::PopID();
        }
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
