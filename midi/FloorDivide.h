#pragma once

/** a / b rounded towards minus infinity (b > 0): the scale period or map repetition a key falls
    in, also for keys below the middle. */
inline int floorDivide (int a, int b) noexcept
{
    return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
