#pragma once

#include <QByteArrayView>

// The three texts of UIkit 3.1.4 that every page inlines, exactly as published. They live in
// the program's resources, uncompressed, and are used in place: no copy is ever made.
namespace UikitLibrary {

QByteArrayView Script();
QByteArrayView StyleSheet();
QByteArrayView IconScript();

} // namespace UikitLibrary
