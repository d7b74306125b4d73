#pragma once

#include <QStringList>

// The letters of a ribbon's key tips.
namespace keytips {

// One tip for each caption, in order, none the same and none in `taken`.
// The candidates of a caption, best first: its mnemonic ("&Marcadores": M),
// its first letter, the first letters of its other words (not of words of one
// or two letters, "e", "de"), its other letters, any letter, a digit. Every
// caption's mnemonic is given before any first letter, and so on, in the
// captions' order. Accents are dropped ("Início": I) and tips are upper case.
// A caption with no free character left gets an empty tip.
QStringList assign(const QStringList &captions, const QStringList &taken = {});

// The caption as shown: "&Marcadores" as "Marcadores", "&&" as "&".
QString plainCaption(const QString &caption);

// The mnemonic letter of a caption ("&Marcadores": "M"), empty when none
// ("&&" stands for an ampersand).
QString mnemonicOf(const QString &caption);

} // namespace keytips
