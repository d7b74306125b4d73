#pragma once

#include "storage/apperror.h"

#include <QString>

// The message of the AppError that `work` throws; empty when it throws none.
template <typename Work>
QString errorOf(Work work)
{
    try {
        work();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}
