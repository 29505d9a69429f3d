#pragma once
// Application services: quit, open a link, identifier, reachability, frame-rate target, focus.
//
// - Quit only raises a flag; the main loop reads quitRequested() and ends the frame loop itself.
// - OpenURL accepts https:// and market:// links only (no whitespace or control characters) and
//   refuses anything else with one error line. An accepted link is handed to xdg-open as its single
//   argument (fork + execvp, never a shell); the opener runs detached (double fork, own session) and
//   the intermediate child is reaped before OpenURL returns. Headless runs and tests install a
//   recorder with SetUrlOpenerForTests; an empty function restores the real opener.
// - Configure(contentDir) reads content/project.json: "applicationIdentifier" (letters, digits, '.',
//   '_', '-') and passes "qualityLevels" on to QualitySettings. A missing or broken file, or a bad
//   identifier, gives one error line and the defaults. The executable, which has the file parsed
//   already (Project::settings()), calls the json overload instead: an empty object there means the
//   file was missing or broken and already reported, so it quietly gives the defaults.
// - internetReachability(): LocalAreaNetwork when a non-loopback interface that is up carries the
//   IPv4 default route (/proc/net/route); CarrierDataNetwork when that interface is a modem
//   (wwan*, rmnet*, ppp*); NotReachable otherwise. Re-read at most once a second.
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static inline const std::string kDefaultIdentifier = "com.grayport.game";

    static inline std::string identifier = kDefaultIdentifier;
    static inline int targetFrameRate = -1;  // -1: the platform's default pacing (vsync)
    static inline bool isFocused = true;     // written by the window layer
    static inline const std::string platform = "Linux";
    // A phone or tablet: the game does not offer to quit itself there.
    static bool isMobilePlatform() { return platform == "Android" || platform == "IPhonePlayer"; }

    static void Quit();
    static bool quitRequested();
    static void ClearQuitRequest();  // for a new run in the same process (tests, tools)

    // True when the link was accepted and handed to the opener.
    static bool OpenURL(const std::string& url);
    static bool IsAllowedUrl(std::string_view url);
    static void SetUrlOpenerForTests(std::function<void(const std::string&)> opener);

    static void Configure(const std::filesystem::path& contentDir);
    static void Configure(const nlohmann::json& project, const std::string& source = "content/project.json");

    static NetworkReachability internetReachability();
    static void SetReachabilityForTests(std::optional<NetworkReachability> forced);
    // The rule above applied to the text of /proc/net/route; isUp answers for an interface name.
    static NetworkReachability ReachabilityFromRoutes(std::string_view procNetRoute,
                                                      const std::function<bool(const std::string&)>& isUp);
};
