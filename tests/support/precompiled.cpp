// Nothing of its own: the target that compiles the tests' precompiled
// headers needs one source file.
