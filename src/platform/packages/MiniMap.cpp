/*
 * Draws a top-down view into a texture and lays icon markers over the frame that shows it. Start
 * sets up the camera, the texture and the frame pictures; from then on Refresh does the work, in a
 * fixed order: place the camera, fit its view to the frame, then place the markers, whose
 * positions are read back through that camera. bigMap_ picks which frame and which zoom are in
 * use. Markers are kept by icon address, each with a reference that tells a living icon from a
 * destroyed one.
 */
#include "platform/packages/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/packages/MapIcon.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

GP_REGISTER(MiniMap)

MiniMap::~MiniMap() = default;

void MiniMap::VisitFields(FieldVisitor& f) {
    Super::VisitFields(f);
    f("target", target);
    f("mapCamera", mapCamera);
    f("miniMapFrame", miniMapFrame);
    f("bigMapFrame", bigMapFrame);
    f("height", height);
    f("rotateWithTarget", rotateWithTarget);
    f("zoom", zoom);
    f("bigMapZoom", bigMapZoom);
    f("minZoom", minZoom);
    f("maxZoom", maxZoom);
    f("zoomStep", zoomStep);
    f("textureSize", textureSize);
}

void MiniMap::VisitMethods(MethodTable<MiniMap>& m) {
    m("SetBigMap", &MiniMap::SetBigMap);
    m("ToggleBigMap", &MiniMap::ToggleBigMap);
    m("SetZoom", &MiniMap::SetZoom);
    m("ZoomIn", &MiniMap::ZoomIn);
    m("ZoomOut", &MiniMap::ZoomOut);
}

void MiniMap::Start() {
    if (!miniMapFrame)
        Debug::LogError("MiniMap on '", gameObject().name,
                        "': no miniMapFrame; the map is drawn but not shown");
    // Has to come before ShowTextureIn, which does nothing without a camera and its target
    // texture.
    EnsureCamera();
    ShowTextureIn(miniMapFrame.get());
    ShowTextureIn(bigMapFrame.get());
    // The big map may have been opened before Start ran; then its frame stays shown.
    if (bigMapFrame && !bigMap_) bigMapFrame->gameObject().SetActive(false);
    started_ = true;
    Refresh();
}

void MiniMap::EnsureCamera() {
    if (!mapCamera) {
        GameObject* go = GameObject::Create(gameObject().name + " Camera");
        go->transform().SetParent(&transform(), false);
        Camera* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = {0.1f, 0.12f, 0.14f, 1};
        cam->depth = -10;  // before the screen cameras
        mapCamera = cam;
    }
    Camera& cam = *mapCamera;
    cam.orthographic = true;
    // With height 100 the far plane is at least 700, so the view reaches 600 below the target. A
    // larger value set on the camera is kept.
    cam.farClipPlane = std::max(cam.farClipPlane, height * 2 + 500);
    if (!cam.targetTexture) {
        const int side = std::clamp(textureSize, 16, 4096);
        // ownedTexture_ holds the only owning pointer to this texture, so it must live as long as
        // the camera draws into it.
        ownedTexture_ = std::make_unique<RenderTexture>(side, side);
        ownedTexture_->name = gameObject().name + " Texture";
        cam.targetTexture = ownedTexture_.get();
    }
}

void MiniMap::ShowTextureIn(RectTransform* frame) {
    if (!frame || !mapCamera || !mapCamera->targetTexture) return;
    Image* image = frame->gameObject().GetComponent<Image>();
    if (!image || image->sprite) return;  // a picture the scene chose stays
    Sprite* sprite = Sprite::Create(mapCamera->targetTexture.get());
    // The sprite is also noted per frame below, so that FitViewToFrame resizes only pictures made
    // here and leaves the scene's own alone.
    image->sprite = sprite;
    (frame == bigMapFrame.get() ? bigSprite_ : miniSprite_) = sprite;
}

void MiniMap::FitViewToFrame(RectTransform& frame) {
    // The camera draws only the part of the texture with the frame's proportions, and the frame
    // shows only that part, so the map is never stretched (a wide big map sees more east-west).
    Sprite* sprite = (&frame == bigMapFrame.get() ? bigSprite_ : miniSprite_).get();
    Texture* texture = mapCamera->targetTexture.get();
    const Rect r = frame.canvasRect();
    // An empty frame would divide by zero below, and a sprite of another texture must not be cut
    // by this one's size.
    if (!sprite || !texture || sprite->texture.get() != texture || r.width <= 0 || r.height <= 0) return;
    const float a = r.width / r.height;
    // A 300 by 150 frame has a = 2 and gets the view {0, 0.25, 1, 0.5}; in a 512 pixel texture
    // that is the band {0, 128, 512, 256}. A frame with a = 0.5 gets the upright strip {0.25, 0,
    // 0.5, 1}.
    const Rect view = a >= 1 ? Rect{0, (1 - 1 / a) / 2, 1, 1 / a} : Rect{(1 - a) / 2, 0, a, 1};
    mapCamera->rect = view;
    sprite->rect = {view.x * texture->width, view.y * texture->height, view.width * texture->width,
                    view.height * texture->height};
}

void MiniMap::EnsureIconRoot() {
    RectTransform* frame = activeFrame();
    if (!frame) return;
    if (!iconRoot_) {
        GameObject* go = GameObject::Create("MapIcons");
        auto* rt = go->AddComponent<RectTransform>();
        // Anchors at both corners with no extra size make the root cover its frame, so offsets
        // from the frame's centre hold for the markers inside it.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        iconRoot_ = go;
    }
    // One root serves both frames: when the active frame changes it moves over and takes its
    // markers along.
    if (iconRoot_->transform().parent() != &frame->transform()) {
        iconRoot_->transform().SetParent(&frame->transform(), false);
        iconRoot_->transform().SetAsLastSibling();  // over the map picture
    }
}

RectTransform* MiniMap::activeFrame() const {
    if (bigMap_ && bigMapFrame) return bigMapFrame.get();
    return miniMapFrame.get();
}

void MiniMap::SetBigMap(bool open) {
    // Also protects the saved layout: a second open in a row would store the stretched values over
    // the real ones.
    if (open == bigMap_) return;
    bigMap_ = open;
    if (bigMapFrame) {
        bigMapFrame->gameObject().SetActive(open);
        if (miniMapFrame) miniMapFrame->gameObject().SetActive(!open);
    } else if (miniMapFrame) {
        RectTransform& f = *miniMapFrame;
        if (open) {
            savedAnchorMin_ = f.anchorMin;
            savedAnchorMax_ = f.anchorMax;
            savedPosition_ = f.anchoredPosition;
            savedSize_ = f.sizeDelta;
            // Anchors spread from corner to corner, with no offset and no extra size, fill the
            // parent.
            f.anchorMin = {0, 0};
            f.anchorMax = {1, 1};
            f.anchoredPosition = {0, 0};
            f.sizeDelta = {0, 0};
        } else {
            f.anchorMin = savedAnchorMin_;
            f.anchorMax = savedAnchorMax_;
            f.anchoredPosition = savedPosition_;
            f.sizeDelta = savedSize_;
        }
    }
    // Refits the camera and moves the markers to the new frame at once. Before Start only the
    // state is recorded, and Start's own Refresh picks it up.
    if (started_) Refresh();
}

void MiniMap::SetZoom(float size) {
    // Sorting the limits keeps std::clamp valid when minZoom is set above maxZoom. Only the zoom
    // of the view in use is written, so the mini and the big map keep separate values.
    const float lo = std::min(minZoom, maxZoom), hi = std::max(minZoom, maxZoom);
    (bigMap_ ? bigMapZoom : zoom) = std::clamp(size, lo, hi);
    if (mapCamera) mapCamera->orthographicSize = currentZoom();
}

Vector2 MiniMap::FramePoint(const Vector3& world) const {
    RectTransform* frame = activeFrame();
    if (!mapCamera || !frame) return {0, 0};
    const Vector3 vp = mapCamera->WorldToViewportPoint(world);
    const Rect r = frame->canvasRect();
    // Viewport 0 to 1 spans the frame, with 0.5 at its centre: vp.x = 0.75 on a frame 200 wide
    // gives x = 50. Points off the map give values past half the frame, which PlaceMarker tests
    // for.
    return {(vp.x - 0.5f) * r.width, (vp.y - 0.5f) * r.height};
}

GameObject* MiniMap::MarkerOf(const MapIcon& icon) const {
    auto it = markers_.find(&icon);
    // A new icon can be created at a destroyed one's address, so finding the key is not enough;
    // the reference must also still name this icon.
    if (it == markers_.end() || it->second.icon.get() != &icon) return nullptr;
    return it->second.object.get();
}

void MiniMap::LateUpdate() { Refresh(); }

// The markers are only hidden, not removed, so the next Refresh can show them again.
void MiniMap::OnDisable() {
    // A switched-off map leaves no markers standing over the frame.
    for (auto& [icon, marker] : markers_)
        if (marker.object) marker.object->SetActive(false);
}

void MiniMap::Refresh() {
    if (!mapCamera) return;
    Camera& cam = *mapCamera;
    cam.orthographic = true;
    // Set on each Refresh, so a direct write to zoom or bigMapZoom also takes effect.
    cam.orthographicSize = currentZoom();
    if (!target) {
        // The hero may be chosen and spawned after the HUD starts.
        if (GameObject* player = GameObject::FindWithTag("Player")) target = &player->transform();
    }
    if (target) {
        const Vector3 p = target->position();
        const float yaw = rotateWithTarget ? target->eulerAngles().y : 0.0f;
        // A pitch of 90 looks straight down, and yaw then decides which heading points to the top
        // of the map.
        cam.transform().SetPositionAndRotation({p.x, p.y + height, p.z}, Quaternion::Euler(90, yaw, 0));
    }
    EnsureIconRoot();
    // With no frame to hold markers the work ends here, but the camera has already followed the
    // target.
    if (!iconRoot_) return;
    FitViewToFrame(*activeFrame());
    const Rect frameRect = activeFrame()->canvasRect();
    const Vector2 half{frameRect.width * 0.5f, frameRect.height * 0.5f};

    // Mark and sweep: the flags are cleared, the icons in the list set theirs, and the loop after
    // that deals with the markers left unseen.
    for (auto& [key, marker] : markers_) marker.seen = false;
    for (MapIcon* icon : MapIcon::All()) {
        Marker& marker = markers_[icon];
        if (marker.icon.get() != icon) marker.icon = icon;  // a new icon where a destroyed one was
        marker.seen = true;
        PlaceMarker(*icon, marker, half);
    }
    // Each branch moves the iterator itself, since erase already returns the next entry and a step
    // in the loop header would skip one.
    for (auto it = markers_.begin(); it != markers_.end();) {
        Marker& marker = it->second;
        if (marker.seen) {
            ++it;
        } else if (marker.icon) {
            // Disabled, or on an inactive object: the marker waits hidden.
            if (marker.object && marker.object->activeSelf()) marker.object->SetActive(false);
            ++it;
        } else {
            // The icon is gone for good, so its marker object goes too and the entry is dropped;
            // otherwise the map would grow with every icon destroyed.
            if (marker.object) Object::Destroy(marker.object.get());
            it = markers_.erase(it);
        }
    }
}

void MiniMap::OnDestroy() {
    // The root hangs under a frame, not under this object, so it has to be removed explicitly.
    if (iconRoot_) Object::Destroy(iconRoot_.get());
}

void MiniMap::PlaceMarker(MapIcon& icon, Marker& marker, Vector2 half) {
    if (!marker.object) {
        GameObject* go = GameObject::Create(icon.gameObject().name + " Icon");
        go->AddComponent<RectTransform>();
        Image* image = go->AddComponent<Image>();
        // Keeps markers from catching pointer events meant for the UI beneath them.
        image->raycastTarget = false;
        go->transform().SetParent(&iconRoot_->transform(), false);
        marker.object = go;
    }
    GameObject& go = *marker.object;
    // A marker can outlive the root it was made under; this moves it to the present one.
    if (go.transform().parent() != &iconRoot_->transform())
        go.transform().SetParent(&iconRoot_->transform(), false);
    Vector2 at = FramePoint(icon.transform().position());
    const float r = icon.size * 0.5f;
    // Tests the centre point only, so a marker near the edge may stick out by up to half its size.
    const bool inside = std::fabs(at.x) <= half.x && std::fabs(at.y) <= half.y;
    if (!icon.visible() || (!inside && !icon.clampToBorder)) {
        if (go.activeSelf()) go.SetActive(false);
        return;
    }
    if (!inside) {
        // With half.x = 100 and an icon of size 16, r is 8 and a marker at x = 150 goes to 92,
        // wholly inside. The max with 0 keeps the range valid for an icon wider than the frame,
        // which then sits at the centre. Each axis is clamped on its own, so a far diagonal icon
        // lands in a corner.
        at.x = std::clamp(at.x, -std::max(0.0f, half.x - r), std::max(0.0f, half.x - r));
        at.y = std::clamp(at.y, -std::max(0.0f, half.y - r), std::max(0.0f, half.y - r));
    }
    auto* rt = go.GetComponent<RectTransform>();
    // With anchors and pivot all at the centre, anchoredPosition is the same offset that
    // FramePoint returns.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = at;
    rt->sizeDelta = {icon.size, icon.size};
    Image* image = go.GetComponent<Image>();
    // Copied on each visible update, so a new sprite, colour or size on the icon shows without
    // remaking the marker.
    image->sprite = icon.sprite;
    image->color = icon.color;
    // Screen angle: the object's heading against the map's own turn (counter-clockwise positive).
    const float mapYaw = mapCamera->transform().eulerAngles().y;
    // On a map with yaw 0, an object heading 90 (east) gets -90, a quarter turn clockwise, and so
    // points right.
    const float angle = icon.rotateWithObject ? mapYaw - icon.transform().eulerAngles().y : 0.0f;
    go.transform().SetLocalRotation(Quaternion::Euler(0, 0, angle));
    // Shown only after it is placed, so a marker coming back does not appear at its old spot.
    if (!go.activeSelf()) go.SetActive(true);
}
