/*
 * Reads and writes the ads toggle; until one is stored, the platform decides.
 */
#include "ads/AdsSettings.h"

#include "platform/device/Application.h"
#include "platform/device/ArrayPrefs.h"

bool AdsSettings::Enabled() { return ArrayPrefs::GetBool(kKey, Application::isMobilePlatform()); }
void AdsSettings::SetEnabled(bool on) { ArrayPrefs::SetBool(kKey, on); }
