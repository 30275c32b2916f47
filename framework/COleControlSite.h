// COleControlSite: the base of the sites through which the program's windows
// host controls. A site frees itself when its last reference goes.
#pragma once

class COleControlSite {
public:
    COleControlSite() = default;
    virtual ~COleControlSite() = default;
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;
};
