#pragma once

#include <QtGlobal>

class QGraphicsWidget;

// The bare Twitter notification page, resolved by name from the module
// (libbenchbarepage.so) that builds it.
extern "C" {

// Installs the catalogue and finds the account: what a page needs before
// it is built. The account is kept until the process ends.
Q_DECL_EXPORT void *benchBareOpen();

// The page of \a account (from benchBareOpen()), owned by the caller; null
// without a Twitter account.
Q_DECL_EXPORT QGraphicsWidget *benchBarePage(void *account);
}
