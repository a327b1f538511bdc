// Place of the Windows backend of the platform contract (registry scopes and
// the settings-change broadcast).  It is not compiled on Linux and holds
// nothing yet; a Windows port provides the env_plat_ functions here.
