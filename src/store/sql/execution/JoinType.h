#pragma once

// Which rows a join keeps besides the pairs it finds, named from the side of the rows
// so far (the probe side, LEFT) and the table joined to them (the build side, RIGHT).
enum class JoinType { Inner, Left, Right, Full };

// A probe row without a partner goes on alone, its build side empty.
inline bool keepsUnmatchedProbe(JoinType t)
{
    return t == JoinType::Left || t == JoinType::Full;
}

// A build row without a partner goes on alone at the end, the probe side empty.
inline bool keepsUnmatchedBuild(JoinType t)
{
    return t == JoinType::Right || t == JoinType::Full;
}

// The same join with the two sides' roles swapped.
inline JoinType mirrored(JoinType t)
{
    switch (t) {
    case JoinType::Left:
        return JoinType::Right;
    case JoinType::Right:
        return JoinType::Left;
    default:
        return t;
    }
}
