#pragma once

// Made by RegisterFactory::watch. Tells whether anyone (this process or another) committed a change
// to the register since it was last asked: cheap enough to ask a few times a second. Used on one
// thread only.
class RegisterWatch
{
public:
    virtual ~RegisterWatch() = default;

    // True once after each change by anyone; false when nothing changed or the watch cannot read.
    virtual bool changedSinceLastAsked() = 0;
};
