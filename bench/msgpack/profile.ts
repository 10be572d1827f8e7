// The service's profile codec, bundled on its own for the benchmark.
export { encode, decode } from '../../ui/service/msgpack';
