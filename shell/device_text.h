// Texts as the device keeps them: 8-bit, one byte per character, the
// characters U+0001 to U+00FF (Latin-1).  A character outside that range
// has no byte on the device, and a NUL would end the text early, so a
// page never stores such a text with something else in its place: it
// refuses it, naming the field, and writes nothing.
//
// Every text a page writes from what the operator typed (secrets, names)
// goes through DeviceBytes, and every length limit of such a text counts
// its device bytes.
#pragma once

#include <QByteArray>
#include <QString>

class CDataExchange;
class QWidget;

// True when every character of text can be stored on the device.
bool IsDeviceText(const QString& text);
// The device's bytes of text.  Only for a text that passed IsDeviceText
// (a checked text): any other character becomes "?" here, which is why
// pages check first.
QByteArray DeviceBytes(const QString& text);
// The length of text on the device, in bytes.
qsizetype DeviceLength(const QString& text);

// The name of the field a control holds, as the operator knows it: the
// control's accessible name, else the text of a label whose buddy it is,
// else its object name.
QString FieldName(const QWidget* control);

// Validator (see validators.h): fails, blaming the current control, when
// value holds a character the device cannot store; the message names
// `field`.
bool ValidateDeviceText(CDataExchange& dx, const QString& value, const QString& field);
// The message of that failure.
QString DeviceTextMessage(const QString& field);
