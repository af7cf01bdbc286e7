#pragma once

#include <QtGlobal>

// The library is built with hidden symbols; only what carries this mark is its interface.
#if defined(ORLENTA_SERIALIZATION_BUILD)
#define ORLENTA_SERIALIZATION_EXPORT Q_DECL_EXPORT
#else
#define ORLENTA_SERIALIZATION_EXPORT Q_DECL_IMPORT
#endif
