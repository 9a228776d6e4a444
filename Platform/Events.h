#pragma once
// The event types of the original platform's controls, as std::function handlers.
#include "Platform/KovObject.h"

#include <QChar>
#include <functional>

using TNotifyEvent = std::function<void(TObject *Sender)>;
// A typed character; a handler that sets Key to a null character swallows it.
using TKeyPressEvent = std::function<void(TObject *Sender, QChar &Key)>;
