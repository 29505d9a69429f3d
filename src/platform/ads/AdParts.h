#pragma once
// Registration of the stand-ins' parts with their shared clock (AdNetworks::detail::RegisterParts).
namespace AdScreen::detail {
void Register();
}
namespace Toast::detail {
void Register();
}
namespace FirstNetwork::detail {
void Register();
}
namespace SecondNetwork::detail {
void Register();
}
namespace ThirdNetwork::detail {
void Register();
}
