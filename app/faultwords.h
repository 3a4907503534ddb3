// The reasons the world library gives for refusing a file, worded in the interface language.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "play/faultphrase.h"
#include "sim/outcome.h"

namespace poko {

class FaultWords {
    Q_DECLARE_TR_FUNCTIONS(poko::FaultWords)
  public:
    // One sentence, without the file name; numbers as the interface language writes them.
    static QString describe(const Fault& fault);
    // A failed outcome's reason: worded here where it has a reason code, else its own text.
    static QString describe(const Outcome& outcome);

  private:
    static QString words(const Phrase& phrase);
    static QString number(const std::string& plain);
};

}  // namespace poko
