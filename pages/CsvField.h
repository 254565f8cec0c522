#pragma once

#include <QString>

// A text as one CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or
// a line break; as it is otherwise.
QString csvField(QString text);
