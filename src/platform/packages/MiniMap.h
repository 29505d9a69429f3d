#pragma once
// The minimap: a top-down orthographic camera above `target` draws into a texture that the HUD's
// frame image shows, and every enabled MapIcon is laid over the frame where its object stands.
//
// The camera sits `height` above the target looking straight down, north (+z) up, or turned with
// the target's heading when rotateWithTarget is set; its orthographic size (half the map's height
// in metres) is `zoom`, or `bigMapZoom` while the big map is open. Without a `mapCamera` one is
// made on a child object; without a target texture on it, one of textureSize pixels square is
// made. A frame's Image without a sprite is given the map texture, and the camera then draws only
// the part of it with the frame's proportions, so no frame stretches the map. Without a target the
// map follows the object tagged "Player" once there is one.
//
// The big map shows the same map larger: `bigMapFrame` is shown in place of `miniMapFrame`, or,
// with no big frame, the mini frame is stretched over its whole parent and put back on closing.
// The camera follows in the late frame, after the target moved.
#include <memory>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

class MapIcon;

class MiniMap : public Behaviour {
    GP_OBJECT(MiniMap, Behaviour)
public:
    Ref<Transform> target;
    Ref<Camera> mapCamera;
    Ref<RectTransform> miniMapFrame;
    Ref<RectTransform> bigMapFrame;  // optional
    float height = 100;
    bool rotateWithTarget = false;
    float zoom = 60;
    float bigMapZoom = 300;
    float minZoom = 10;
    float maxZoom = 2000;
    float zoomStep = 10;
    int textureSize = 512;

    ~MiniMap() override;
    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<MiniMap>& m);
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Opens (true) or closes the big map.
    void SetBigMap(bool open);
    void ToggleBigMap() { SetBigMap(!bigMap_); }
    bool isBigMap() const { return bigMap_; }

    // Zoom of the view on screen (the mini or the big map), clamped to minZoom .. maxZoom.
    void SetZoom(float size);
    void ZoomIn() { SetZoom(currentZoom() - zoomStep); }
    void ZoomOut() { SetZoom(currentZoom() + zoomStep); }
    float currentZoom() const { return bigMap_ ? bigMapZoom : zoom; }

    // The frame on screen now (the big one while the big map is open).
    RectTransform* activeFrame() const;
    // Where a world point lies on the active frame: canvas units from the frame's centre.
    Vector2 FramePoint(const Vector3& world) const;
    // The marker object drawn for an icon, or null while none is made for it.
    GameObject* MarkerOf(const MapIcon& icon) const;
    // Places the camera and the markers now (the late frame does this every frame).
    void Refresh();

private:
    struct Marker {
        Ref<MapIcon> icon;
        Ref<GameObject> object;
        bool seen = false;
    };
    void EnsureCamera();
    void EnsureIconRoot();
    void ShowTextureIn(RectTransform* frame);
    void FitViewToFrame(RectTransform& frame);
    void PlaceMarker(MapIcon& icon, Marker& marker, Vector2 half);

    std::unique_ptr<RenderTexture> ownedTexture_;
    Ref<GameObject> iconRoot_;
    Ref<Sprite> miniSprite_, bigSprite_;  // the map pictures this map made for its frames
    std::unordered_map<const MapIcon*, Marker> markers_;
    bool bigMap_ = false;
    bool started_ = false;
    // The mini frame's own layout while it is stretched as the big map.
    Vector2 savedAnchorMin_, savedAnchorMax_, savedPosition_, savedSize_;
};
