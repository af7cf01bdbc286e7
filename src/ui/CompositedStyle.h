#pragma once

class QWidget;

// Gives widget's native window the extended style WS_EX_COMPOSITED, so that Windows paints it
// bottom to top in one double-buffered pass and clearing and refilling it does not flicker.
// Elsewhere Qt's widgets are double-buffered already and this does nothing. user32's functions
// are looked up by name, as the program links no Windows library of its own.
void GiveCompositedStyle(QWidget &widget);
