#pragma once
// How a shown video ended, as the ad networks report it to a completion handler.
enum class ShowResult { Failed, Skipped, Finished };
