#pragma once

// Whether the flagship sibling program is installed on this machine, asked
// before the browser hands a file to it instead of opening it here. The shell
// answers through the sibling-program bridge.
class TQBrowserSiblingCheck
{
public:
    virtual ~TQBrowserSiblingCheck() = default;
    virtual bool isFlagshipInstalled() const = 0;
};
