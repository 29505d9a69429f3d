#pragma once
// The bootstrap of the gameplay scene: fixes the mode, puts the selected hero at the spawn point,
// clears the run counters and, on start, switches on the city, the HUD, the AI, the first mission
// point and the camera. Afterwards it is where other behaviours find the hero and the city root.
#include <vector>

#include "platform/core/Component.h"

class Rigidbody;
class Transform;

// Objects of the open-world set-up.
struct OpenWorldHandler {
    Ref<GameObject> enviorment;  // the city environment root
    Ref<Transform> envPos;
    Ref<Transform> playerPos;   // the spawn point
    Ref<GameObject> AIControl;  // switches on the city's AI
    float player_y = 0;
    Ref<GameObject> firstPoint;  // the first mission point
    // The selection screen's vehicles, by vehicle index, kept inactive by the scene: the selected
    // one is switched on beside the hero's start.
    std::vector<Ref<GameObject>> vehicleFirst;
    void VisitFields(FieldVisitor& f);
};

// Objects read by the race behaviours.
struct RacingModeHandler {
    Ref<GameObject> gamePlayUI;  // the race HUD
    Ref<Behaviour> infoItem;     // the player's race progress
    void VisitFields(FieldVisitor& f);
};

class GameController : public Behaviour {
    GP_OBJECT(GameController, Behaviour)
public:
    static inline Ref<GameController> Instance;
    // Index into playerPositions for the next creation; lives for the whole process.
    static inline int currentPlayerPos = 0;

    // Scene-set
    std::vector<Ref<GameObject>> player;  // hero characters, in selection-screen order
    OpenWorldHandler openWorldHandler;
    RacingModeHandler racingModeHandler;
    Ref<GameObject> Canvas_;
    Ref<GameObject> camera;
    Ref<GameObject> GamePoints;
    Ref<GameObject> guidBtn;
    bool isTestMode = false;
    int testCharacter = 0;
    int testGun = 0;
    std::vector<Ref<Transform>> playerPositions;

    // Run time
    Ref<Transform> MainPlayer;
    Ref<GameObject> playerObj;
    Ref<Behaviour> arrowManager;  // the hero's mission arrow
    Ref<GameObject> CompleteScene;
    bool timecheck = true;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void ResetPlayerPos();
    void ResetTimer();
    // Racing mode holds the player's car on the grid (kinematic) and shows the race HUD; the race's
    // start lets it go again (RaceStartCounter).
    void CarBodyStatic();
    void SceneActive();
    // The body a race holds and lets go: the car the hero sits in (the vehicle above his seat), or
    // his own when he is on foot.
    Rigidbody* RaceBody() const;

    void VisitFields(FieldVisitor& f) override;
    static void VisitMethods(MethodTable<GameController>& m);

private:
    // player[selected character]; null (with an error line) when the scene has no such hero.
    GameObject* SelectedHero();
    // Wakes vehicleFirst[selected vehicle] beside the hero (vehicle 0, with an error line, when the
    // scene has no such vehicle).
    void PlaceSelectedVehicle();
};
