// The functions that the WebAssembly module imports from its JavaScript face,
// which supplies them when it instantiates the module (web/zorm.mjs): named
// here so that the link takes them for imports. The bodies are never used.
mergeInto(LibraryManager.library, {
  zorm_wasm_call_function: function () {},
  zorm_wasm_call_function2: function () {},
});
