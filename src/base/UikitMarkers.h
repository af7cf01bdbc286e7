#pragma once

#include <array>
#include <string_view>

// The markers a stored page writes where the UIkit libraries belong: the page shown gets the
// library in their place, the page's searched text a blank. Pages write them in any case of
// ASCII letters; these are lower case.
namespace UikitMarkers {

inline constexpr std::string_view Script = "{uikitjs}";
inline constexpr std::string_view StyleSheet = "{uikitcss}";
inline constexpr std::string_view IconScript = "{uikiticons}";
inline constexpr std::array<std::string_view, 3> All{Script, StyleSheet, IconScript};

} // namespace UikitMarkers
