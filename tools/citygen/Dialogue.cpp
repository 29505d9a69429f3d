// The guide's dialogue panel, the ad placement object its first continue shows, and the full-screen
// white fader the interiors hide behind, on the gameplay HUD (written after the HUD, so they draw
// over it; the fader last, over everything).
#include <string>

#include "City.h"

namespace citygen {

namespace {

json& UiNode(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
             json rect, bool active = true) {
    json& o = w.Add(id, name, parent);
    o["layer"] = 5;
    if (!active) o["active"] = false;
    o["components"] = json::array({std::move(rect)});
    return o;
}

void Label(SceneWriter& w, const std::string& id, const std::string& name, const std::string& parent,
           json rect, const std::string& text, int size, const std::string& align, const std::string& color) {
    UiNode(w, id, name, parent, std::move(rect))["components"].push_back(
        json{{"type", "Text"}, {"text", text}, {"fontSize", size}, {"alignment", align}, {"color", color}});
}

// A panel button whose click calls the dialogue controller's `method`.
void DialogueButton(SceneWriter& w, const std::string& id, const std::string& name, json rect,
                    const std::string& caption, const std::string& color, const std::string& method) {
    json& o = UiNode(w, id, name, "ui_guidePanel", std::move(rect), false);
    o["components"].push_back(json{{"type", "Image"}, {"color", color}});
    o["components"].push_back(
        json{{"type", "Button"},
             {"targetGraphic", RefComponent(id, "Image")},
             {"onClick", json::array({json{{"target", RefComponent(kGuideController, "GuidController")},
                                           {"method", method}}})}});
    Label(w, id + "_label", name + "Label", id, Fill(6, 2, 6, 2), caption, 20, "MiddleCenter", "#ffffff");
}

}  // namespace

void BuildDialogue(SceneWriter& w) {
    // The panel: a card along the bottom of the screen, above the touch sticks' height, with who
    // speaks, the sentence being typed, and the skip and continue buttons (one at a time).
    UiNode(w, kGuideController, "Guide", "hud", Fill());
    UiNode(w, "ui_guidePanel", "GuidePanel", kGuideController, Corner(0.5, 0, 0, 24, 940, 188), false);
    w.Last("ui_guidePanel")["components"].push_back(json{{"type", "Image"}, {"color", "#0d1218e8"}});
    UiNode(w, "ui_guideStripe", "GuideStripe", "ui_guidePanel", Corner(0, 1, 0, 0, 940, 6));
    w.Last("ui_guideStripe")["components"].push_back(
        json{{"type", "Image"}, {"color", "#ffd23c"}, {"raycastTarget", false}});
    Label(w, "ui_guideSpeaker", "GuideSpeaker", "ui_guidePanel", Corner(0, 1, 24, -14, 400, 30), "GUIDE", 20,
          "MiddleLeft", "#ffd23c");
    Label(w, "ui_guideSentence", "GuideSentence", "ui_guidePanel", Fill(24, 64, 24, 48), "", 24, "UpperLeft",
          "#f2f4f7");
    DialogueButton(w, "ui_guideSkip", "btnSkip", Corner(1, 0, -20, 12, 150, 46), "SKIP", "#4a525c",
                   "skipBtn");
    DialogueButton(w, "ui_guideContinue", "btnContinue", Corner(1, 0, -20, 12, 190, 46), "CONTINUE",
                   "#2f9e55", "ContinueButton");

    // Where the first continue shows an ad placement for 5 s: an interstitial in the middle of play,
    // served as the pause panel's is.
    UiNode(w, "ui_adPlacement", "AdsCallerPanel", kGuideController, Fill(), false);
    w.Last("ui_adPlacement")["components"].push_back(
        json{{"type", "Adscaller_KTN"}, {"adLocation", "Pause"}});

    w.Last(kGuideController)["components"].push_back(
        json{{"type", "GuidController"},
             {"sentence", RefComponent("ui_guideSentence", "Text")},
             {"guidPannel", Ref("ui_guidePanel")},
             {"mainControl", Ref("ui_main")},
             {"btnContinue", Ref("ui_guideContinue")},
             {"btnSkip", Ref("ui_guideSkip")},
             {"adscallerpanel", Ref("ui_adPlacement")}});

    // The white screen: clear as the city appears (a city behind white fog for its first 5 s is
    // no welcome, and every early picture of it came out pale); the guide points turn it white while
    // they move the hero into or out of a building. It never takes a click.
    UiNode(w, kWhiteFader, "WhiteScreen", "hud", Fill());
    w.Last(kWhiteFader)["components"].push_back(
        json{{"type", "Image"}, {"color", "#ffffff00"}, {"raycastTarget", false}});
    w.Last(kWhiteFader)["components"].push_back(
        json{{"type", "FadeInFadeOut"}, {"whiteScreen", RefComponent(kWhiteFader, "Image")}});
}

}  // namespace citygen
